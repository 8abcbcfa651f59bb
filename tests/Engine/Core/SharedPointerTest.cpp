/*
 * Checks the shared pointer family: when the object dies, how many references are counted, and
 * that each route to an object ends at the same controller. Small types that record their
 * destruction make lifetimes visible from outside. Most tests build an owner, add references in an
 * inner scope and check the count again once they are gone. The death tests cover the ways to ask
 * for a reference that cannot exist.
 */
#include "Templates/SharedPointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>

namespace
{
/** Counts its destructions in a counter the test owns. */
struct FTracked
{
  explicit FTracked(int32* InDestroyed, int32 InValue = 0) : Destroyed(InDestroyed), Value(InValue) {}
  ~FTracked() { ++*Destroyed; }
  int32* Destroyed;
  int32 Value;
};

// A base without a virtual destructor: the owner must still destroy the derived object.
struct FPlainBase
{
  int32 BaseValue = 1;
};
// The counter moves when this destructor runs, so it stays at 0 if just the base part is
// destroyed.
struct FPlainDerived : FPlainBase
{
  explicit FPlainDerived(int32* InDestroyed) : Destroyed(InDestroyed) {}
  ~FPlainDerived() { ++*Destroyed; }
  int32* Destroyed;
};

// Inherits TSharedFromThis once, at the root, so classes below it share one inner weak pointer and
// get typed references through SharedThis.
class FWidgetBase : public TSharedFromThis<FWidgetBase>
{
public:
  virtual ~FWidgetBase() = default;
};

class FPanel : public FWidgetBase
{
public:
  // SharedThis takes its type from this, so the same call yields a const reference in the const
  // method below.
  TSharedRef<FPanel> Self() { return SharedThis(this); }
  TSharedRef<const FPanel> SelfConst() const { return SharedThis(this); }
  int32 Rows = 3;
};

using FMakeTracked = std::function<TSharedPtr<FTracked>(int32*)>;
}  // namespace

TEST(SharedPointer, CountsFollowCopiesAndTheObjectDiesWithTheLastReference)
{
  // Four ways to create an owner must behave alike. The temporaries inside each maker are gone
  // when it returns, so First has to be the sole reference.
  const struct
  {
    const char* Name;
    FMakeTracked Make;
  } Cases[] = {
      {"MakeShared", [](int32* D) { return TSharedPtr<FTracked>(MakeShared<FTracked>(D)); }},
      {"MakeShareable", [](int32* D) { return TSharedPtr<FTracked>(MakeShareable(new FTracked(D))); }},
      {"raw pointer", [](int32* D) { return TSharedPtr<FTracked>(new FTracked(D)); }},
      {"reference", [](int32* D) { return TSharedPtr<FTracked>(TSharedRef<FTracked>(new FTracked(D))); }},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    int32 Destroyed = 0;
    TSharedPtr<FTracked> First = Case.Make(&Destroyed);
    EXPECT_TRUE(First.IsUnique());
    TWeakPtr<FTracked> Weak = First;
    EXPECT_EQ(First.GetSharedReferenceCount(), 1) << "a weak pointer adds no shared reference";
    {
      TSharedRef<FTracked> Second = First.ToSharedRef();
      TSharedPtr<FTracked> Third = Second;
      // First, Second and Third make 3; the weak pointer is not counted.
      EXPECT_EQ(First.GetSharedReferenceCount(), 3);
      EXPECT_TRUE(Third == First);
    }
    EXPECT_EQ(First.GetSharedReferenceCount(), 1);
    // A move hands over the reference without raising the count and leaves the source null.
    TSharedPtr<FTracked> Moved = std::move(First);
    EXPECT_FALSE(First.IsValid());
    EXPECT_EQ(Moved.GetSharedReferenceCount(), 1);
    // The pointer made by Pin dies at the end of this statement, so Moved is again the last
    // reference.
    EXPECT_EQ(Weak.Pin().Get(), Moved.Get());

    // The object goes now, although Weak still exists and keeps the controller alive to answer
    // that it has expired.
    Moved.Reset();
    EXPECT_EQ(Destroyed, 1);
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_FALSE(Weak.Pin().IsValid());
    EXPECT_TRUE(Weak == nullptr);
    Weak.Reset();  // the controller goes with the last weak pointer (the sanitizer build sees a leak)
    EXPECT_EQ(Destroyed, 1);
  }
}

TEST(SharedPointer, DestroysTheTypeItWasMadeWithAndCastsShareTheCount)
{
  int32 Destroyed = 0;
  {
    // The pointer must remember the FPlainDerived type it was constructed with. Deleting through
    // FPlainBase, which has no virtual destructor, would be undefined behaviour.
    TSharedPtr<FPlainBase> Base(new FPlainDerived(&Destroyed));
    TSharedPtr<FPlainDerived> Down = StaticCastSharedPtr<FPlainDerived>(Base);
    EXPECT_EQ(Down->Destroyed, &Destroyed);
    EXPECT_EQ(Base.GetSharedReferenceCount(), 2);
    EXPECT_FALSE(StaticCastSharedPtr<FPlainDerived>(TSharedPtr<FPlainBase>()).IsValid());
  }
  EXPECT_EQ(Destroyed, 1);

  TSharedRef<FPanel> Panel = MakeShared<FPanel>();
  TSharedRef<FWidgetBase> Widget = Panel;
  TSharedRef<FPanel> Again = StaticCastSharedRef<FPanel>(Widget);
  EXPECT_EQ(Again->Rows, 3);
  // Panel, Widget and Again hold one reference each; casting up or down creates no second
  // controller.
  EXPECT_EQ(Panel.GetSharedReferenceCount(), 3);
  TWeakPtr<FWidgetBase> WeakWidget = TWeakPtr<FPanel>(Panel);
  EXPECT_TRUE(WeakWidget.HasSameObject(Panel.Get()));
}

TEST(SharedPointer, SharedThisGivesTheOwnersControllerInDerivedClasses)
{
  const struct
  {
    const char* Name;
    std::function<TSharedPtr<FPanel>()> Make;
  } Cases[] = {
      {"MakeShared", [] { return TSharedPtr<FPanel>(MakeShared<FPanel>()); }},
      {"MakeShareable", [] { return TSharedPtr<FPanel>(MakeShareable(new FPanel)); }},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    TSharedPtr<FPanel> Owner = Case.Make();
    TWeakPtr<FPanel> Weak = Owner;
    {
      TSharedRef<FPanel> Self = Owner->Self();
      TSharedRef<const FPanel> SelfConst = Owner->SelfConst();
      TSharedRef<FWidgetBase> AsBase = Owner->AsShared();
      EXPECT_EQ(Self.Get(), Owner.Get());
      EXPECT_EQ(AsBase.Get(), Owner.Get());
      // Owner, Self, SelfConst and AsBase make 4. A reference with a controller of its own would
      // count from 1 and later destroy the object a second time.
      EXPECT_EQ(Owner.GetSharedReferenceCount(), 4);
    }
    EXPECT_TRUE(Owner.IsUnique()) << "the object's own weak pointer holds no shared reference";
    // Wrapping the object again through AsShared keeps the first controller.
    TSharedPtr<FWidgetBase> Second = Owner->AsShared();
    EXPECT_EQ(Owner.GetSharedReferenceCount(), 2);
    // Second still keeps the object alive here; the weak pointer expires once both are reset.
    Owner.Reset();
    Second.Reset();
    EXPECT_FALSE(Weak.IsValid());
  }
}

TEST(SharedPointerDeathTest, NullReferencesAndUnownedSharedThisAreFatal)
{
  EXPECT_DEATH(TSharedRef<int32>(static_cast<int32*>(nullptr)), "null pointer");
  // The expected message is a regular expression, so its parentheses are escaped.
  EXPECT_DEATH(TSharedPtr<int32>().ToSharedRef(), "IsValid\\(\\)");
  EXPECT_DEATH(
      {
        FPanel OnStack;
        OnStack.Self();
      },
      "no shared reference owns");
  // A copy of an owned object is a new object that nobody owns yet.
  TSharedRef<FPanel> Owned = MakeShared<FPanel>();
  // The copy must start with an empty inner weak pointer. Had it taken over that of Owned, Self
  // would return a reference to the original object instead of failing.
  EXPECT_DEATH(
      {
        FPanel Copy(*Owned);
        Copy.Self();
      },
      "no shared reference owns");
}

namespace
{
// Declared ahead because the global pointer needs the type's name, while the type's destructor
// reads that pointer.
struct FResetWatcher;
TSharedPtr<FResetWatcher> GWatched;
bool GWatchedWasNullInDestructor = false;

// Records, while being destroyed, whether the global that owned it already reads as null.
struct FResetWatcher
{
  ~FResetWatcher() { GWatchedWasNullInDestructor = !GWatched.IsValid(); }
};
}  // namespace

TEST(SharedPointer, ResetReleasesAfterClearingSoTheDestructorSeesTheNewValue)
{
  GWatched = MakeShared<FResetWatcher>();
  // The pointer must be cleared before the reference is released. In the other order the
  // destructor would still find GWatched valid and set the flag to false.
  GWatched.Reset();
  EXPECT_TRUE(GWatchedWasNullInDestructor);

  // Cleared so that the assignment below cannot pass on the result of Reset.
  GWatchedWasNullInDestructor = false;
  GWatched = MakeShared<FResetWatcher>();
  GWatched = nullptr;
  EXPECT_TRUE(GWatchedWasNullInDestructor);
}

TEST(SharedPointer, KeysAMapByObject)
{
  // Passes the map's hashing on to GetTypeHash, which must agree with == on pointers to the same
  // object.
  struct FHash
  {
    size_t operator()(const TSharedPtr<FPanel>& P) const { return GetTypeHash(P); }
  };
  TSharedRef<FPanel> A = MakeShared<FPanel>();
  TSharedRef<FPanel> B = MakeShared<FPanel>();
  std::unordered_map<TSharedPtr<FPanel>, std::string, FHash> Names;
  Names[A] = "a";
  Names[B] = "b";
  // A different pointer to the same object finds the entry of A and overwrites it, so the map
  // keeps two entries.
  Names[TSharedPtr<FPanel>(A)] = "a again";

  EXPECT_EQ(Names.size(), 2u);
  EXPECT_EQ(Names.at(A), "a again");
  EXPECT_EQ(GetTypeHash(A), GetTypeHash(TSharedPtr<FPanel>(A)));
  EXPECT_TRUE(A == TSharedPtr<FPanel>(A));
  EXPECT_TRUE(A != B);
  EXPECT_TRUE(TSharedPtr<FPanel>() == nullptr);
  EXPECT_TRUE(TWeakPtr<FPanel>(A) == TWeakPtr<FPanel>(A));
}
