/*
 * Registers a gtest environment that sets the content folder, records the constructor count and
 * then starts the object system, before the first test body runs.
 */
#include "CoreUObjectTestEnvironment.h"

#include "CoreUObjectTestTypes.h"

#include <gtest/gtest.h>

int32 GCountedConstructionsBeforeStart = -1;

namespace
{
class FObjectSystemEnvironment : public testing::Environment
{
public:
  void SetUp() override
  {
    FPaths::SetGameContentDir(FString(VR_TEST_CONTENT_DIR));
    // Must be read before UObjectInitialize, which builds the class default object and raises the
    // count.
    GCountedConstructionsBeforeStart = UTestCountedObject::Constructions;
    UObjectInitialize();
  }
};

[[maybe_unused]] testing::Environment* const GEnvironment =
    testing::AddGlobalTestEnvironment(new FObjectSystemEnvironment());
}  // namespace
