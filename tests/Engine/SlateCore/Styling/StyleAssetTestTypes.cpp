/*
 * Registers the test style types with reflection and prepares the object system before the tests
 * run. Properties are listed by hand, so a new member of a record needs a line here to be filled
 * from assets.
 */
#include "StyleAssetTestTypes.h"

#include <gtest/gtest.h>

const FName FTestStyle::TypeName("FTestStyle");

IMPLEMENT_USTRUCT(FTestStyle, "/Script/StyleAssetTests")
{
  REFLECT_PROPERTY(DialogBg, EditAnywhere);
  REFLECT_PROPERTY(DialogButtonYes, EditAnywhere);
  REFLECT_PROPERTY(DialogText, EditAnywhere);
  REFLECT_PROPERTY(SettingComboBoxStyle, EditAnywhere);
  REFLECT_PROPERTY(SettingComboBoxFontStyle, EditAnywhere);
}

IMPLEMENT_UCLASS(UTestWidgetStyle, "/Script/StyleAssetTests", CLASS_None)
{
  REFLECT_PROPERTY(WidgetStyle, EditAnywhere);
}

IMPLEMENT_UCLASS(UTestButtonWidgetStyle, "/Script/StyleAssetTests", CLASS_None)
{
  REFLECT_PROPERTY(ButtonStyle, EditAnywhere);
}

namespace
{
class FObjectSystemEnvironment : public testing::Environment
{
public:
  void SetUp() override
  {
    FPaths::SetGameContentDir(FString(VR_TEST_CONTENT_DIR));
    // Comes after the content folder has been set.
    UObjectInitialize();
  }
};

// Added during static initialization, before the tests start; GoogleTest owns and deletes the
// environment.
[[maybe_unused]] testing::Environment* const GEnvironment = testing::AddGlobalTestEnvironment(new FObjectSystemEnvironment());
}  // namespace
