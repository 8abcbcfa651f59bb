// Active timers: when they fire against the application clock, how they repeat and stop, and that
// neither visibility nor a widget's death lets them misbehave.
#include "SlateProbe.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// Holds the driver whose clock the timers follow. The clock stands at 0 when a test begins, so a
// recorded time is the sum of the ticks so far.
class ActiveTimerTest : public ::testing::Test
{
protected:
  /** Registers on Widget a timer that records the application time of each firing. */
  TSharedRef<FActiveTimerHandle> Register(const TSharedRef<SWidget>& Widget, float Period, TArray<double>& Firings,
                                          EActiveTimerReturnType Answer = EActiveTimerReturnType::Continue)
  {
    // Firings is captured by reference, so the array must outlive any tick in which the timer can
    // still fire. Answer is copied, and returning it from the callback decides whether the timer
    // repeats.
    return Widget->RegisterActiveTimer(Period, FWidgetActiveTimerDelegate::CreateLambda([&Firings, Answer](double CurrentTime, float) {
      Firings.Add(CurrentTime);
      return Answer;
    }));
  }

  FSlateTestDriver Driver{FVector2D(200.0f, 100.0f)};
};

TEST_F(ActiveTimerTest, FiresOnTheFirstTickAtOrAfterItsPeriodAndNotBefore)
{
  const TSharedRef<SProbe> Widget = SNew(SProbe);
  Driver.SetContent(Widget);
  TArray<double> Firings;
  Register(Widget, 0.5f, Firings, EActiveTimerReturnType::Stop);

  // The steps are binary fractions, so their sum is exact: 0.25 + 0.125 + 0.0625 = 0.4375, and one
  // more 0.0625 lands precisely on 0.5. Decimal steps such as 0.1 could miss the period by a
  // rounding error.
  Driver.Tick(0.25f);
  Driver.Tick(0.125f);
  Driver.Tick(0.0625f);
  EXPECT_EQ(Firings.Num(), 0) << "0.4375 s have passed";
  Driver.Tick(0.0625f);
  ASSERT_EQ(Firings.Num(), 1);
  EXPECT_DOUBLE_EQ(Firings[0], 0.5);
  Driver.AdvanceTime(2.0);
  EXPECT_EQ(Firings.Num(), 1) << "Stop ends the timer";
}

TEST_F(ActiveTimerTest, ATickThatOvershootsFiresOnceAndTheNextPeriodCountsFromThen)
{
  const TSharedRef<SProbe> Widget = SNew(SProbe);
  Driver.SetContent(Widget);
  // Moves the clock to 1.0 before registering, which shows that the period counts from the
  // registration and not from time zero.
  Driver.Tick(1.0f);
  TArray<double> Firings;
  Register(Widget, 0.5f, Firings);

  // Due at 1.5, the timer fires at 1.75 and is next due at 2.25. It fires there, and the tick at
  // 2.5 comes before 2.75. Had the period counted from the planned 1.5, it would have fired at 2.5
  // as well, giving three firings.
  Driver.Tick(0.75f);
  Driver.Tick(0.5f);
  Driver.Tick(0.25f);
  ASSERT_EQ(Firings.Num(), 2);
  EXPECT_DOUBLE_EQ(Firings[0], 1.75);
  EXPECT_DOUBLE_EQ(Firings[1], 2.25);
}

TEST_F(ActiveTimerTest, KeepsRunningOnAHiddenOrUnshownWidget)
{
  const TSharedRef<SProbe> Hidden = SNew(SProbe).Visibility(EVisibility::Hidden);
  // Never becomes part of the window; this local reference alone keeps it alive, and its timer has
  // to run all the same.
  const TSharedRef<SProbe> NotInTree = SNew(SProbe);
  Driver.SetContent(Hidden);
  TArray<double> HiddenFirings;
  TArray<double> LooseFirings;
  Register(Hidden, 0.5f, HiddenFirings);
  Register(NotInTree, 0.5f, LooseFirings);

  // Six steps of 0.25 s reach 1.5 s, so each timer fires at 0.5, 1.0 and 1.5.
  Driver.AdvanceTime(1.5, 0.25f);
  EXPECT_EQ(HiddenFirings.Num(), 3);
  EXPECT_EQ(LooseFirings.Num(), 3);
  EXPECT_EQ(Hidden->Ticks, 0) << "a hidden widget is not ticked, but its timers run";
}

TEST_F(ActiveTimerTest, NeverFiresAfterItsWidgetIsDestroyed)
{
  TSharedPtr<SProbe> Widget = SNew(SProbe);
  TArray<double> Firings;
  // The returned reference is kept weakly and the widget is not placed in the window, so
  // Widget.Reset() below destroys the widget. The handle expiring with it shows that nothing else
  // keeps the timer alive.
  const TWeakPtr<FActiveTimerHandle> Handle = Register(Widget.ToSharedRef(), 0.5f, Firings);
  Driver.AdvanceTime(0.5);
  ASSERT_EQ(Firings.Num(), 1);

  Widget.Reset();
  EXPECT_FALSE(Handle.IsValid());
  Driver.AdvanceTime(2.0);
  EXPECT_EQ(Firings.Num(), 1);
}

TEST_F(ActiveTimerTest, DueTimersRunInRegistrationOrderAndAnEarlierOneCanCancelALaterOne)
{
  TSharedPtr<SProbe> First = SNew(SProbe);
  TSharedPtr<SProbe> Second = SNew(SProbe);
  TArray<FString> Order;
  // Declared before the callbacks because First's one captures it by reference. It is null until
  // the third registration below, which is in time because no callback runs before the clock
  // advances.
  TSharedPtr<FActiveTimerHandle> Third;
  // Registered first although its widget was created second, so the expected order can only come
  // from the registrations.
  Second->RegisterActiveTimer(0.5f, FWidgetActiveTimerDelegate::CreateLambda([&Order](double, float) {
    Order.Add(u"second");
    return EActiveTimerReturnType::Continue;
  }));
  First->RegisterActiveTimer(0.5f, FWidgetActiveTimerDelegate::CreateLambda([&](double, float) {
    Order.Add(u"first");
    // Destroying a widget and unregistering a timer both stop what is due later in this tick.
    Second.Reset();
    First->UnRegisterActiveTimer(Third.ToSharedRef());
    return EActiveTimerReturnType::Continue;
  }));
  Third = First->RegisterActiveTimer(0.5f, FWidgetActiveTimerDelegate::CreateLambda([&Order](double, float) {
    Order.Add(u"third");
    return EActiveTimerReturnType::Continue;
  }));
  // All three timers are due in this one tick. Second's runs, then First's destroys Second and
  // unregisters Third, so two entries remain and "third" is missing.
  Driver.AdvanceTime(0.5);
  ASSERT_EQ(Order.Num(), 2);
  EXPECT_EQ(Order[0], FString(u"second"));
  EXPECT_EQ(Order[1], FString(u"first"));
}

TEST_F(ActiveTimerTest, UnregisteredAndRegisteredDuringATick)
{
  const TSharedRef<SProbe> Widget = SNew(SProbe);
  TArray<double> Firings;
  const TSharedRef<FActiveTimerHandle> Handle = Register(Widget, 0.25f, Firings);
  Driver.AdvanceTime(0.25);
  // Four more periods pass after this, so a timer that was still registered would add to Firings.
  Widget->UnRegisterActiveTimer(Handle);
  Driver.AdvanceTime(1.0);
  EXPECT_EQ(Firings.Num(), 1);

  // A timer registered by a callback waits for its own period, even a zero one: the next tick.
  TArray<double> Later;
  // The outer timer registers another one and stops itself. The first tick runs the outer callback
  // and the second runs the new timer. Because of that wait, a callback that keeps registering
  // zero-period timers cannot hold a single tick in a loop.
  Widget->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateLambda([&](double, float) {
    Register(Widget, 0.0f, Later, EActiveTimerReturnType::Stop);
    return EActiveTimerReturnType::Stop;
  }));
  Driver.Tick(0.1f);
  EXPECT_EQ(Later.Num(), 0);
  Driver.Tick(0.1f);
  EXPECT_EQ(Later.Num(), 1);
}

TEST_F(ActiveTimerTest, AZeroPeriodFiresEveryTickAndATimerBoundToAGoneObjectStops)
{
  const TSharedRef<SProbe> Widget = SNew(SProbe);
  TArray<double> Firings;
  Register(Widget, 0.0f, Firings);
  Driver.Tick(0.1f);
  Driver.Tick(0.1f);
  Driver.Tick(0.1f);
  EXPECT_EQ(Firings.Num(), 3);

  // A timer whose delegate is bound to another widget stops once that widget is gone.
  TSharedPtr<SProbe> Other = SNew(SProbe);
  int32 OtherFirings = 0;
  // CreateSP holds Other weakly and passes the address of the counter along as a payload. Widget,
  // which owns the timer, stays alive, so it is the lost binding that ends the firings and not the
  // end of the owner.
  Widget->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateSP(Other.ToSharedRef(), &SProbe::CountTimer, &OtherFirings));
  Driver.Tick(0.1f);
  EXPECT_EQ(OtherFirings, 1);
  Other.Reset();
  Driver.Tick(0.1f);
  EXPECT_EQ(OtherFirings, 1);
}
}  // namespace
