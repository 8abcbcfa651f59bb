/*
 * Checks delegates over each kind of target: free function, lambda, raw member, shared-pointer
 * member and tracked object. Arguments given at the call come first, followed by the payload
 * stored at binding. Bindings to shared or tracked objects do not keep them alive: they turn
 * unbound when the object dies, yet keep their handle until Unbind. While a shared object's member
 * runs, the delegate holds the object. Copies share the handle but can be rebound or unbound
 * separately.
 */
#include "Delegates/Delegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Only the first two parameters of the Join functions appear here; Tag and Row are supplied as
// payload when the delegate is bound.
DECLARE_DELEGATE_RetVal_TwoParams(std::string, FOnJoin, const std::string&, int32);
DECLARE_DELEGATE_OneParam(FOnIndex, int32);

// Writes its arguments in the order received, so a result of "a,1,t,9" proves that the call
// arguments came before the payload.
std::string Join(const std::string& Text, int32 Number, std::string Tag, int32 Row)
{
  return Text + "," + std::to_string(Number) + "," + Tag + "," + std::to_string(Row);
}

/** A widget-like target owned by shared pointers. */
class FPanel : public TSharedFromThis<FPanel>
{
public:
  // The leading :: is needed because the member of the same name hides the free function inside
  // the class.
  std::string Join(const std::string& Text, int32 Number, std::string Tag, int32 Row) { return ::Join(Text, Number, Tag, Row); }
  std::string JoinConst(const std::string& Text, int32 Number, std::string Tag, int32 Row) const
  {
    return "const:" + ::Join(Text, Number, Tag, Row);
  }
  /** Binding inside a const member binds the const class. */
  FOnJoin MakeConstBinding() const { return FOnJoin::CreateSP(this, &FPanel::JoinConst, std::string("c"), 4); }

  void OnIndex(int32 Index) { Calls.push_back(Index); }
  std::string GetItemText(TSharedPtr<std::string> Option) const { return *Option; }
  std::vector<int32> Calls;
};

/** An object of the kind UObject-method delegates bind: its death is observable. */
class FActor : public FLivenessTracked
{
public:
  virtual ~FActor() = default;
  std::string Join(const std::string& Text, int32 Number, std::string Tag, int32 Row) { return ::Join(Text, Number, Tag, Row); }
  virtual void Jump() { Log += "base;"; }
  void OnIndex(int32 Index) { Log += std::to_string(Index) + ";"; }
  std::string Log;
};

class FCharacter : public FActor
{
public:
  void Jump() override { Log += "character;"; }
};
}  // namespace

TEST(Delegate, EveryKindPassesTheCallArgumentsFirstThenThePayload)
{
  FActor Actor;
  FPanel RawPanel;
  TSharedRef<FPanel> Panel = MakeShared<FPanel>();
  const std::string Tag = "t";
  const struct
  {
    const char* Name;
    // A factory instead of a finished delegate, because the loop binds the same target a second
    // time to compare handles. The lambdas refer to the locals above, which must outlive the
    // table.
    std::function<FOnJoin()> Make;
    EDelegateInstanceType Type;
    std::string Expected;
  } Cases[] = {
      {"static", [&] { return FOnJoin::CreateStatic(&Join, Tag, 9); }, EDelegateInstanceType::Raw, "a,1,t,9"},
      {"lambda", [&] { return FOnJoin::CreateLambda([](const std::string& S, int32 N, std::string T, int32 R) { return Join(S, N, T, R); }, Tag, 9); },
       EDelegateInstanceType::Functor, "a,1,t,9"},
      {"raw", [&] { return FOnJoin::CreateRaw(&RawPanel, &FPanel::Join, Tag, 9); }, EDelegateInstanceType::RawMethod, "a,1,t,9"},
      {"shared reference", [&] { return FOnJoin::CreateSP(Panel, &FPanel::Join, Tag, 9); },
       EDelegateInstanceType::SharedPointerMethod, "a,1,t,9"},
      {"shared through this", [&] { return FOnJoin::CreateSP(Panel.Get(), &FPanel::Join, Tag, 9); },
       EDelegateInstanceType::SharedPointerMethod, "a,1,t,9"},
      {"const member from a const member", [&] { return Panel->MakeConstBinding(); },
       EDelegateInstanceType::SharedPointerMethod, "const:a,1,c,4"},
      {"UObject", [&] { return FOnJoin::CreateUObject(&Actor, &FActor::Join, Tag, 9); }, EDelegateInstanceType::UObjectMethod,
       "a,1,t,9"},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    const FOnJoin Delegate = Case.Make();
    ASSERT_TRUE(Delegate.IsBound());
    EXPECT_EQ(Delegate.Execute("a", 1), Case.Expected);
    // A copy keeps the binding's handle; a new binding of the same target draws a new one.
    const FOnJoin Copy = Delegate;
    EXPECT_EQ(Copy.GetHandle(), Delegate.GetHandle());
    EXPECT_NE(Case.Make().GetHandle(), Delegate.GetHandle());
    std::string ExpectedOfCopy = Case.Expected;
    // Only the call arguments change, so the prefix and the payload stay: "const:a,1,c,4" becomes
    // "const:b,2,c,4".
    ExpectedOfCopy.replace(ExpectedOfCopy.find("a,1"), 3, "b,2");
    EXPECT_EQ(Copy.Execute("b", 2), ExpectedOfCopy);
  }
  EXPECT_EQ(Panel.GetSharedReferenceCount(), 1) << "bindings hold their object weakly";
}

TEST(Delegate, BindingsToAGoneObjectAreUnboundAndDoNothing)
{
  const struct
  {
    const char* Name;
    // Each function creates its object locally, so the object is gone when the function returns
    // while the delegate lives on in the caller.
    std::function<void(FOnIndex&)> BindAndDestroy;
  } Cases[] = {
      {"shared object",
       [](FOnIndex& D) {
         TSharedPtr<FPanel> Panel = MakeShared<FPanel>();
         D.BindSP(Panel.ToSharedRef(), &FPanel::OnIndex);
         EXPECT_TRUE(D.IsBound());
         EXPECT_TRUE(D.IsBoundToObject(Panel.Get()));
       }},
      {"UObject",
       [](FOnIndex& D) {
         FActor Actor;
         D.BindUObject(&Actor, &FActor::OnIndex);
         EXPECT_TRUE(D.IsBound());
         EXPECT_TRUE(D.IsBoundToObject(&Actor));
       }},
  };
  for (const auto& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    FOnIndex Delegate;
    Case.BindAndDestroy(Delegate);
    // Copied after the object has died, so a copy of a dead binding must behave like the binding
    // itself.
    const FOnIndex Copy = Delegate;
    const FOnIndex* const Both[] = {&Delegate, &Copy};
    for (const FOnIndex* D : Both)
    {
      EXPECT_FALSE(D->IsBound());
      // A dead binding has no object left to give, and that must not count as a match for null.
      EXPECT_FALSE(D->IsBoundToObject(nullptr));
      EXPECT_FALSE(D->ExecuteIfBound(1));  // would touch freed memory under the sanitizers
      EXPECT_TRUE(D->GetHandle().IsValid()) << "a dead binding is still owned until unbound";
    }
    // Execute must call something or abort, whereas ExecuteIfBound reports the missing object by
    // returning false.
    EXPECT_DEATH(Delegate.Execute(1), "destroyed");
    Delegate.Unbind();
    EXPECT_FALSE(Delegate.GetHandle().IsValid());
    EXPECT_FALSE(Copy.IsBound());
  }
}

TEST(Delegate, TheObjectLivesUntilTheCallThatDropsItsLastReferenceReturns)
{
  // An object that drops its own last owner in the middle of a call. The flag lives outside the
  // object, so it can still be read after the destructor has run.
  struct FSelfCloser : TSharedFromThis<FSelfCloser>
  {
    explicit FSelfCloser(TSharedPtr<FSelfCloser>* InOwner, bool* InDestroyed) : Owner(InOwner), Destroyed(InDestroyed) {}
    ~FSelfCloser() { *Destroyed = true; }
    void Close(int32 Row)
    {
      Owner->Reset();
      // Still alive here: the delegate's pin holds the object until this member returns.
      EXPECT_FALSE(*Destroyed);
      // This write goes to the object's own memory after its owner let go, so it is valid only
      // while the delegate holds the object.
      Closed = Row;
      EXPECT_EQ(Closed, 3);
    }
    TSharedPtr<FSelfCloser>* Owner;
    bool* Destroyed;
    int32 Closed = 0;
  };
  DECLARE_DELEGATE(FOnClose);

  // Declared before Owner so that it is destroyed later, because the object's destructor writes to
  // it.
  bool bDestroyed = false;
  // Only the address of Owner is taken here, so passing it inside its own initialiser is allowed;
  // it is first used in Close.
  TSharedPtr<FSelfCloser> Owner = MakeShared<FSelfCloser>(&Owner, &bDestroyed);
  // The plain pointer is enough because TSharedFromThis leads to the shared reference. The
  // delegate keeps only a weak one, so Owner stays the sole owner.
  const FOnClose OnClose = FOnClose::CreateSP(Owner.Get(), &FSelfCloser::Close, 3);
  EXPECT_TRUE(OnClose.ExecuteIfBound());
  EXPECT_TRUE(bDestroyed);
  EXPECT_FALSE(Owner.IsValid());
  EXPECT_FALSE(OnClose.ExecuteIfBound());
}

TEST(Delegate, ObjectLivenessFollowsEachObjectNotItsCopies)
{
  DECLARE_DELEGATE(FOnAction);
  FActor Original;
  FOnAction Delegate;
  Delegate.BindUObject(&Original, &FActor::OnIndex, 7);
  {
    // The copy dies at the closing brace. If it had taken over the original's liveness record, its
    // death would unbind the delegate to Original.
    FActor Copy(Original);
    Copy.Log = "copy";
  }
  EXPECT_TRUE(Delegate.ExecuteIfBound());
  EXPECT_EQ(Original.Log, "7;");
}

TEST(Delegate, BaseMembersBoundOnADerivedObjectCallThroughTheVirtualTable)
{
  DECLARE_DELEGATE(FOnAction);
  FCharacter Character;
  FOnAction OnJump;
  // A pointer to a virtual member is resolved when it is called, so the override in FCharacter
  // runs although the base member was named.
  OnJump.BindUObject(&Character, &FActor::Jump);
  OnJump.Execute();
  EXPECT_EQ(Character.Log, "character;");
}

TEST(Delegate, TwoBindingsOfOneMemberWithDifferentPayloadsStayIndependent)
{
  TSharedRef<FPanel> Panel = MakeShared<FPanel>();
  DECLARE_DELEGATE(FOnPressed);
  FOnPressed First = FOnPressed::CreateSP(Panel, &FPanel::OnIndex, 5);
  const FOnPressed Second = FOnPressed::CreateSP(Panel, &FPanel::OnIndex, 4);
  // Starts as a copy of First, so the rebinding below would change First too if the copies shared
  // their binding.
  FOnPressed Rebound = First;
  Rebound.BindLambda([&Panel] { Panel->Calls.push_back(-1); });
  First.Execute();
  Second.Execute();
  Rebound.Execute();
  First.Unbind();
  EXPECT_FALSE(First.ExecuteIfBound());
  Second.Execute();
  // The -1 comes from Rebound. First adds nothing after Unbind, so the last 4 is from the second
  // run of Second.
  EXPECT_EQ(Panel->Calls, (std::vector<int32>{5, 4, -1, 4}));
  EXPECT_NE(First.GetHandle(), Second.GetHandle());
}

TEST(Delegate, PayloadsAreStoredByValueInEachCopy)
{
  DECLARE_DELEGATE_RetVal(std::string, FGetText);
  TSharedRef<FPanel> ComboBox = MakeShared<FPanel>();
  TSharedPtr<std::string> Option = MakeShared<std::string>("row 1");
  // The payload holds a strong reference to the option, unlike the weak one to the combo box,
  // which is why the count rises to 2.
  FGetText RowText = FGetText::CreateSP(ComboBox, &FPanel::GetItemText, Option);
  EXPECT_EQ(Option.GetSharedReferenceCount(), 2);
  {
    const FGetText Copy = RowText;
    EXPECT_EQ(Option.GetSharedReferenceCount(), 3);
    *Option = "row 2";
    // The copied payload is the pointer, not the text, so the copy sees the new string.
    EXPECT_EQ(Copy.Execute(), "row 2");
  }
  RowText.Unbind();
  // The copy went out of scope and Unbind released the stored payload at once, which leaves the
  // test as the only owner.
  EXPECT_TRUE(Option.IsUnique());
}

TEST(DelegateDeathTest, ExecuteOnAnUnboundDelegateIsFatal)
{
  const FOnJoin Unbound;
  EXPECT_FALSE(Unbound.IsBound());
  EXPECT_FALSE(FOnIndex().ExecuteIfBound(1));
  // A delegate that was never bound aborts with a different message from one whose object has been
  // destroyed.
  EXPECT_DEATH(Unbound.Execute("a", 1), "not bound");
  // Binding through this before any shared reference owns the object is a programming error.
  EXPECT_DEATH(
      {
        FPanel OnStack;
        (void)FOnIndex::CreateSP(&OnStack, &FPanel::OnIndex);
      },
      "no shared reference owns");
}
