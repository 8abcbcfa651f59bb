/*
 * Follows two counted objects through moves, a release and a reset of unique pointers, to show
 * that each is deleted exactly once.
 */
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

namespace
{
struct FBase
{
  // Virtual, because the objects are deleted through pointers to this base.
  virtual ~FBase() = default;
};
struct FCounted : FBase
{
  explicit FCounted(int* InDestroyed) : Destroyed(InDestroyed) {}
  ~FCounted() override { ++*Destroyed; }
  int* Destroyed;
};
}  // namespace

TEST(UniquePtr, OwnsOneObjectAcrossMovesAndDeletesItOnce)
{
  int Destroyed = 0;
  {
    TUniquePtr<FCounted> First = MakeUnique<FCounted>(&Destroyed);
    FCounted* const Object = First.Get();
    TUniquePtr<FBase> Base = std::move(First);
    EXPECT_FALSE(First.IsValid());
    EXPECT_EQ(Base.Get(), Object);

    TUniquePtr<FBase> Other = MakeUnique<FCounted>(&Destroyed);
    Other = std::move(Base);
    EXPECT_EQ(Destroyed, 1) << "the replaced object is deleted";
    EXPECT_EQ(Other.Get(), Object);

    // Release gives the object up without deleting it; Reset takes it back, so leaving the scope
    // brings the count from 1 to 2.
    FBase* Released = Other.Release();
    EXPECT_TRUE(Other == nullptr);
    Other.Reset(Released);
  }
  EXPECT_EQ(Destroyed, 2);
}
