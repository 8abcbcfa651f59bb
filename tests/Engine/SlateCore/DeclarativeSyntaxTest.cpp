// The declarative syntax: what SNew and SAssignNew do and in which order, the common arguments,
// and the setter forms of attributes, events and slots.
#include "SlateProbe.h"
#include "SlateTestDriver.h"
#include "SlateTestPrinters.h"

#include <gtest/gtest.h>

namespace
{
/** Records, inside its Construct, what its creator's target and its own state were. */
class SConstructProbe : public SCompoundWidget
{
public:
  // Number and Label get defaults that differ from an empty value, so a test can tell an argument
  // left alone from one that was lost.
  SLATE_BEGIN_ARGS(SConstructProbe) : _Number(7), _Label(FText::FromString(FString(u"default"))) {}
    SLATE_ARGUMENT(int32, Number)
    SLATE_TEXT_ARGUMENT(Label)
    SLATE_ATTRIBUTE(FLinearColor, Colour)
    SLATE_ATTRIBUTE(float, Amount)
    SLATE_EVENT(FOnClicked, OnClicked)
    SLATE_EVENT(FSimpleDelegate, OnDone)
    SLATE_STYLE_ARGUMENT(FButtonStyle, Style)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_NAMED_SLOT(FArguments, Footer)
  SLATE_END_ARGS()

  static TSharedPtr<SConstructProbe>* WatchedTarget;

  // Copies the record into plain members for the tests to read. The first three assignments
  // capture state that must exist before Construct starts; reading it after SNew returned would
  // not prove the order.
  void Construct(const FArguments& InArgs)
  {
    // Compares what the creator's target holds with this widget. A null WatchedTarget means that
    // no test is watching, and the flag stays false.
    bTargetHeldMe = WatchedTarget != nullptr && WatchedTarget->Get() == this;
    VisibilityAtConstruct = GetVisibility();
    TypeAtConstruct = GetType();
    Number = InArgs._Number;
    Label = InArgs._Label;
    Colour = InArgs._Colour;
    Amount = InArgs._Amount;
    OnClicked = InArgs._OnClicked;
    OnDone = InArgs._OnDone;
    Style = InArgs._Style;
    // The footer is only stored, not made a child, so GetChildren() shows the default slot's
    // content alone.
    Footer = InArgs._Footer.Widget;
    ChildSlot[InArgs._Content.Widget];
  }

  bool bTargetHeldMe = false;
  // Starts at a value that is neither the default Visible nor the Hidden used by the test, so it
  // cannot pass for one that Construct recorded.
  EVisibility VisibilityAtConstruct = EVisibility::Collapsed;
  FName TypeAtConstruct;
  int32 Number = 0;
  FText Label;
  TAttribute<FLinearColor> Colour;
  TAttribute<float> Amount;
  FOnClicked OnClicked;
  FSimpleDelegate OnDone;
  const FButtonStyle* Style = nullptr;
  TSharedPtr<SWidget> Footer;
};

// Shared by all probes, so a test that sets it has to put it back to null before its target goes
// out of scope.
TSharedPtr<SConstructProbe>* SConstructProbe::WatchedTarget = nullptr;

/** A widget with required arguments after its record. */
class SRequiredProbe : public SLeafWidget
{
public:
  SLATE_BEGIN_ARGS(SRequiredProbe) {}
  SLATE_END_ARGS()

  void Construct(const FArguments&, int32 InFirst, const FString& InSecond)
  {
    First = InFirst;
    Second = InSecond;
  }

  // Both start at values the test does not pass, so finding 42 and the text there proves that
  // Construct received the extra arguments in order.
  int32 First = 0;
  FString Second;

protected:
  // Draws nothing and hands back the layer it was given. It and ComputeDesiredSize are here
  // because a leaf widget must define both to be instantiable.
  int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&,
                bool) const override
  {
    return LayerId;
  }
  FVector2D ComputeDesiredSize() const override { return FVector2D::ZeroVector; }
};

/** A creator that binds its own members, const and not, with payloads. */
class SBinder : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SBinder) {}
  SLATE_END_ARGS()

  void Construct(const FArguments&) { BuildFromConst(); }

  // Turns the payload into the red channel, so the colour read back tells which row number was
  // bound: 3 gives a red of 3.
  FLinearColor GetRowColour(int32 Row) const { return FLinearColor(static_cast<float>(Row), 0.0f, 0.0f, 1.0f); }
  FReply OnTab(int32 Tab)
  {
    LastTab = Tab;
    return FReply::Handled();
  }
  // Can store the payload although it is const because LastConstTab is mutable. Having its own
  // member keeps it apart from what OnTab stores.
  FReply OnTabConst(int32 Tab) const
  {
    LastConstTab = Tab;
    return FReply::Handled();
  }
  float GetAmount() const { return 0.25f; }

  // Row builders of the panels are const members: what they bind must work from a const this.
  void BuildFromConst() const
  {
    // In a const method, this points to a const SBinder, so the setters must accept a const object
    // with const member functions. The 3 and the 5 are stored with the bindings and passed on at
    // each call. This runs from Construct, so a weak reference to this must be obtainable by then.
    Made = SNew(SConstructProbe).Colour(this, &SBinder::GetRowColour, 3).OnClicked(this, &SBinder::OnTabConst, 5).Amount(this, &SBinder::GetAmount);
  }

  // The probe is returned to the caller and not kept, and this is not const here, so the non-const
  // OnTab can be bound.
  TSharedPtr<SConstructProbe> MakeNonConst() { return SNew(SConstructProbe).OnClicked(this, &SBinder::OnTab, 2); }

  // Mutable so that the const builder can assign it. It owns the probe, while the probe's bindings
  // refer back weakly, so the two do not keep each other alive.
  mutable TSharedPtr<SConstructProbe> Made;
  int32 LastTab = -1;
  mutable int32 LastConstTab = -1;
};

class DeclarativeSyntaxTest : public ::testing::Test
{
protected:
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
};

TEST_F(DeclarativeSyntaxTest, AssignNewStoresTheWidgetBeforeConstructRuns)
{
  TSharedPtr<SConstructProbe> Target;
  // Watched only around the one statement. Target is a local, so leaving its address in the static
  // would make later probes compare against a dead variable.
  SConstructProbe::WatchedTarget = &Target;
  const TSharedRef<SConstructProbe> Made = SAssignNew(Target, SConstructProbe).Visibility(EVisibility::Hidden);
  SConstructProbe::WatchedTarget = nullptr;

  EXPECT_TRUE(Made->bTargetHeldMe);
  // The macro both fills the target and yields a reference, and the two name the same widget.
  EXPECT_EQ(Target.Get(), Made.Get());
  // The common arguments and the debug information are in place when Construct runs.
  EXPECT_EQ(Made->VisibilityAtConstruct, EVisibility::Hidden);
  EXPECT_EQ(Made->TypeAtConstruct, FName("SConstructProbe"));
}

TEST_F(DeclarativeSyntaxTest, NewRecordsTypeFileAndLineOfItsStatement)
{
  // __LINE__ + 1 stands for the row right below, so the two SNew statements must follow directly,
  // one per row. Putting anything between them, even a comment, breaks the expectations on where
  // they were created.
  const int32 Line = __LINE__ + 1;
  const TSharedRef<SConstructProbe> First = SNew(SConstructProbe);
  const TSharedRef<SConstructProbe> Second = SNew(SConstructProbe);

  EXPECT_EQ(First->GetType(), FName("SConstructProbe"));
  EXPECT_EQ(First->GetCreatedInLine(), Line);
  EXPECT_EQ(Second->GetCreatedInLine(), Line + 1);
  EXPECT_STREQ(First->GetCreatedInFile(), __FILE__);
  EXPECT_NE(First.Get(), Second.Get());
  EXPECT_TRUE(First->GetReadableLocation().EndsWith(FString(u"(") + FString::FromInt(Line) + u")"));
}

TEST_F(DeclarativeSyntaxTest, AWidgetPutNowhereDiesWithItsStatementAndAReplacedTargetReleasesItsOldWidget)
{
  // A weak target does not own the widget. The reference that SAssignNew yields is a temporary, so
  // the widget is destroyed at the end of that statement.
  TWeakPtr<SConstructProbe> Unplaced;
  SAssignNew(Unplaced, SConstructProbe);
  EXPECT_FALSE(Unplaced.IsValid());

  TSharedPtr<SConstructProbe> Target;
  SAssignNew(Target, SConstructProbe).Number(1);
  // Watches the first widget without owning it. Assigning the second one to Target drops the last
  // strong reference to the first, and the weak one expires.
  const TWeakPtr<SConstructProbe> Old = Target;
  SAssignNew(Target, SConstructProbe).Number(2);
  EXPECT_FALSE(Old.IsValid());
  EXPECT_EQ(Target->Number, 2);
}

TEST_F(DeclarativeSyntaxTest, ARecordWithoutSettersHoldsTheDefaults)
{
  // The record is an ordinary object that can be made without a widget, which lets the defaults be
  // read directly.
  const SConstructProbe::FArguments Args;
  EXPECT_EQ(Args._Visibility.Get(), EVisibility::Visible);
  EXPECT_TRUE(Args._IsEnabled.Get());
  EXPECT_FALSE(Args._ToolTipText.IsSet());
  EXPECT_FALSE(Args._ToolTip.IsValid());
  EXPECT_FALSE(Args._Cursor.IsSet());
  EXPECT_TRUE(Args._Tag.IsNone());
  EXPECT_EQ(Args.MetaData.Num(), 0);
  EXPECT_EQ(Args._Number, 7);
  EXPECT_EQ(Args._Style, nullptr);
  EXPECT_FALSE(Args._OnClicked.IsBound());
  // An unfilled slot holds the shared null widget and not a null reference, so Construct can place
  // it in ChildSlot without a check.
  EXPECT_EQ(Args._Content.Widget, SNullWidget::NullWidget);
}

TEST_F(DeclarativeSyntaxTest, CommonArgumentsReachTheWidget)
{
  // Has no data, because the lookup at the end asks for metadata by type; finding an entry of this
  // type is the whole test.
  struct FMarker : ISlateMetaData
  {
  };
  const TSharedRef<SConstructProbe> Made = SNew(SConstructProbe)
                                               .Visibility(EVisibility::SelfHitTestInvisible)
                                               .IsEnabled(false)
                                               .Tag(FName("Panel"))
                                               .ToolTipText(u"tip")
                                               .Cursor(EMouseCursor::Hand)
                                               .AddMetaData(MakeShared<FMarker>());
  EXPECT_EQ(Made->GetVisibility(), EVisibility::SelfHitTestInvisible);
  EXPECT_FALSE(Made->IsEnabled());
  EXPECT_EQ(Made->GetTag(), FName("Panel"));
  EXPECT_TRUE(Made->GetToolTipText().Get().EqualTo(FText::FromString(FString(u"tip"))));
  EXPECT_EQ(Made->GetCursor().GetValue(), EMouseCursor::Hand);
  EXPECT_TRUE(Made->GetMetaData<FMarker>().IsValid());
}

TEST_F(DeclarativeSyntaxTest, ArgumentsTakeValuesStringsAndTheLastSetting)
{
  // Static because the record and the widget keep just the address of the style, as the pointer
  // comparison below shows.
  static const FButtonStyle Style;
  const TSharedRef<SConstructProbe> Made =
      SNew(SConstructProbe).Number(1).Number(3).Label(FString(u"从字符串")).Style(&Style).Colour(FLinearColor::Red);
  // Number was set to 1 and then to 3; a repeated setter overwrites and does not add.
  EXPECT_EQ(Made->Number, 3);
  EXPECT_TRUE(Made->Label.EqualTo(FText::FromString(FString(u"从字符串"))));
  EXPECT_EQ(Made->Style, &Style);
  EXPECT_EQ(Made->Colour.Get(), FLinearColor::Red);
}

TEST_F(DeclarativeSyntaxTest, AttributesAndEventsBindMembersWithPayloadsFromConstAndNonConstCreators)
{
  const TSharedRef<SBinder> Binder = SNew(SBinder);
  // Made was built inside SBinder's own Construct, so the bindings checked here were all created
  // from a const method.
  ASSERT_TRUE(Binder->Made.IsValid());
  EXPECT_EQ(Binder->Made->Colour.Get(), FLinearColor(3.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(Binder->Made->Amount.Get(), 0.25f);
  EXPECT_TRUE(Binder->Made->OnClicked.Execute().IsEventHandled());
  EXPECT_EQ(Binder->LastConstTab, 5);

  const TSharedPtr<SConstructProbe> NonConst = Binder->MakeNonConst();
  // Runs the handler for its side effect: the payload 2 arrives in LastTab, which starts at -1.
  NonConst->OnClicked.Execute();
  EXPECT_EQ(Binder->LastTab, 2);
}

TEST_F(DeclarativeSyntaxTest, BindingsHoldTheirObjectWeakly)
{
  TSharedPtr<SBinder> Binder = SNew(SBinder);
  // Keeps the probe alive past its creator. Binder is then the creator's last strong owner, so the
  // reset destroys it, and the probe is left with bindings to an object that is gone.
  const TSharedPtr<SConstructProbe> Made = Binder->Made;
  Binder.Reset();
  EXPECT_FALSE(Made->OnClicked.IsBound());
  // An attribute whose getter's object is gone keeps the last value it produced.
  EXPECT_FALSE(Made->Colour.IsBound());
}

TEST_F(DeclarativeSyntaxTest, StaticLambdaAndRawBindings)
{
  // Captured by reference to prove that the lambda given to the setter is the one executed. The
  // static handler needs a plain function pointer, which the unary plus makes from a lambda
  // without captures; its payload 4 is the one code answered with Handled.
  int32 Calls = 0;
  const TSharedRef<SConstructProbe> Made =
      SNew(SConstructProbe).OnDone_Lambda([&Calls] { ++Calls; }).Amount_Lambda([] { return 2.0f; }).OnClicked_Static(
          +[](int32 Code) { return Code == 4 ? FReply::Handled() : FReply::Unhandled(); }, 4);
  Made->OnDone.ExecuteIfBound();
  EXPECT_EQ(Calls, 1);
  EXPECT_FLOAT_EQ(Made->Amount.Get(), 2.0f);
  EXPECT_TRUE(Made->OnClicked.Execute().IsEventHandled());
}

TEST_F(DeclarativeSyntaxTest, DefaultAndNamedSlotsAndRequiredArguments)
{
  // Footer()[...] fills the named slot and gives back the record, so the second pair of brackets
  // fills the default slot. Foot therefore ends up as the footer and Inner as the content.
  TSharedPtr<SConstructProbe> Inner;
  TSharedPtr<SConstructProbe> Foot;
  const TSharedRef<SConstructProbe> Outer =
      SNew(SConstructProbe).Footer()[SAssignNew(Foot, SConstructProbe)][SAssignNew(Inner, SConstructProbe).Number(9)];
  EXPECT_EQ(Outer->GetChildren()->GetChildAt(0), Inner.ToSharedRef());
  EXPECT_EQ(Outer->Footer, Foot);

  const FString Text(u"second");
  // The arguments after the type go to Construct behind the record, in the order written.
  const TSharedRef<SRequiredProbe> Required = SNew(SRequiredProbe, 42, Text);
  EXPECT_EQ(Required->First, 42);
  EXPECT_EQ(Required->Second, Text);
}

TEST_F(DeclarativeSyntaxTest, SlotsOfARecordThatIsNeverUsedAreReleased)
{
  // Watches the child from outside the block. When the block ends, both Made and the record
  // holding the slot are gone; had the slot kept its widget, this would still be valid.
  TWeakPtr<SWidget> Child;
  {
    const TSharedRef<SWidget> Made = SNew(SProbe);
    Child = Made;
    SOverlay::FArguments Unused;
    // The slot is added to a record that no SNew ever consumes, so the record itself has to
    // release it when it is destroyed.
    Unused + SOverlay::Slot()[Made];
  }
  EXPECT_FALSE(Child.IsValid());
}
}  // namespace
