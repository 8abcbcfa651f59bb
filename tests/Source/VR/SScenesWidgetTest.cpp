// The scene options of the editor box (hour slider and weather boxes) through the test driver, the
// controller's day-time and weather calls to the level's day-and-weather actor, and the
// character's rain effect switch.
#include "Components/CapsuleComponent.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "SlateTestDriver.h"
#include "UObject/UObjectGlobals.h"

#include "Fixtures/PanelLevelFixture.h"
#include "NewVRCharacter.h"
#include "SEditorBox.h"
#include "SScenesWidget.h"
#include "VRPlayerController.h"

#include <gtest/gtest.h>

namespace
{
// Drives the scene options along two routes. The fixture's own wide SScenesWidget reports its
// events into Hours and Weathers, which shows when a change by the user fires and when a value set
// from code stays silent. The editor box's options and the controller are followed further, to the
// script calls on the day-and-weather actor that collect in Calls. The last test needs no panel
// and looks at component visibility on a spawned character.
class FScenesPanelTest : public FPanelLevelFixture
{
protected:
  void SetUp() override
  {
    FPanelLevelFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the code below would go on with a level or driver that may not be there.
    if (HasFatalFailure())
    {
      return;
    }
    // A panel of its own, wide, over the game's view (the viewport holds its content weakly).
    Shown = SNew(SBox).WidthOverride(800.0f).HAlign(HAlign_Fill).VAlign(VAlign_Top)
            [
              SAssignNew(Panel, SScenesWidget)
                  .OnSceneDayTimeChanged_Lambda([this](int32 Hour) { Hours.push_back(Hour); })
                  .OnSceneWeatherChanged_Lambda([this](int32 Weather) { Weathers.push_back(Weather); })
            ];
    GEngine->GameViewport->AddViewportWidgetContent(Shown.ToSharedRef(), 10);
    // One tick lays the new panel out, so that the rectangles used for finding the slider and for
    // clicking are filled in.
    Driver->Tick();
  }

  std::string HourText() const { return ToUtf8(Panel->CurrentHourText->GetText().ToString()); }
  std::vector<ECheckBoxState> Boxes() const
  {
    return {Panel->SunnyCheckBox->GetCheckedState(), Panel->OvercastCheckBox->GetCheckedState(),
            Panel->RainyCheckBox->GetCheckedState()};
  }
  // Weather is used directly as an index and must be 0, 1 or 2, in the order of Boxes(): sunny,
  // overcast, rainy.
  static std::vector<ECheckBoxState> Only(int32 Weather)
  {
    std::vector<ECheckBoxState> States(3, ECheckBoxState::Unchecked);
    States[Weather] = ECheckBoxState::Checked;
    return States;
  }
  // The level's interface may show other sliders, so this one is told apart by its width: the
  // panel is 800 wide and its slider more than 700. The result is null when no shown slider is
  // that wide.
  TSharedPtr<SSlider> Slider() const
  {
    for (const TSharedRef<SSlider>& Found : Driver->FindAll<SSlider>())
    {
      if (Driver->IsShown(*Found) && Driver->GetRect(*Found).GetSize().X > 700.0f)
      {
        return Found;
      }
    }
    return nullptr;
  }

  TSharedPtr<SWidget> Shown;
  TSharedPtr<SScenesWidget> Panel;
  std::vector<int32> Hours;
  std::vector<int32> Weathers;
};
}  // namespace

TEST_F(FScenesPanelTest, SetHourShowsTheClampedHourWithoutAnEvent)
{
  EXPECT_EQ(HourText(), "当前 9:00");
  EXPECT_EQ(Boxes(), std::vector<ECheckBoxState>(3, ECheckBoxState::Unchecked));
  struct FCase
  {
    int32 Hour;
    const char* Text;
    float Slider;
  };
  // Hours are clamped to 9..17 and spread over the slider as (hour - 9) / 8: 12 gives 3 / 8 =
  // 0.375, and 20 becomes 17 and gives 1. The final 9 shows that the slider also comes back from
  // its end.
  const FCase Cases[] = {{0, "当前 9:00", 0.0f}, {12, "当前 12:00", 0.375f}, {20, "当前 17:00", 1.0f}, {9, "当前 9:00", 0.0f}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Hour);
    Panel->SetHour(Case.Hour);
    EXPECT_EQ(HourText(), Case.Text);
    EXPECT_FLOAT_EQ(Panel->HandleGetSliderValue(0), Case.Slider);
    EXPECT_FLOAT_EQ(Slider()->GetValue(), Case.Slider);
  }
  EXPECT_EQ(Panel->HandleGetSliderValue(1), 0.0f);
  EXPECT_TRUE(Hours.empty());
}

TEST_F(FScenesPanelTest, ASweepOfTheSliderFiresEachHourOnceAndSeventeenOnlyAtTheEnd)
{
  TSharedPtr<SSlider> Found = Slider();
  ASSERT_TRUE(Found.IsValid());
  const FSlateRect Rect = Driver->GetRect(*Found);
  const FVector2D Start(Rect.Left, (Rect.Top + Rect.Bottom) * 0.5f);
  ASSERT_TRUE(Driver->MouseDown(Start));
  float LastValue = 0.0f;
  // Quarter-pixel steps are far finer than an eighth of the slider, so no hour can be jumped over
  // and a repeated event would show up in Hours.
  for (float X = Rect.Left; X <= Rect.Right - 1.0f; X += 0.25f)
  {
    Driver->MoveMouseTo(FVector2D(X, Start.Y));
    // Hour 17 comes only with the slider at its end.
    if (!Hours.empty() && Hours.back() == 17)
    {
      // HourIndex counts from hour 9, so hour 17 is index 8.
      EXPECT_EQ(Panel->HourIndex, 8);
    }
    LastValue = X;
  }
  // The drag runs on past the right edge, where the value is held at its end; this makes sure of
  // hour 17 wherever the handle stood at the last step.
  Driver->MoveMouseTo(FVector2D(Rect.Right + 20.0f, Start.Y));
  ASSERT_TRUE(Driver->MouseUp(FVector2D(Rect.Right + 20.0f, Start.Y)));
  EXPECT_GT(LastValue, Rect.Left);
  // Hour 9 is absent because the slider already stands there when the drag begins.
  EXPECT_EQ(Hours, (std::vector<int32>{10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(HourText(), "当前 17:00");

  // Within one hour's eighth nothing fires, but the text is written again.
  Hours.clear();
  // Hour 12 covers slider values from 0.375 up to, but not including, 0.5: 0.4 * 8 = 3.2 and 0.49
  // * 8 = 3.92 both cut down to index 3, the hour already set.
  Panel->SetHour(12);
  Panel->OnSliderValueChanged(0.4f, 0);
  Panel->OnSliderValueChanged(0.49f, 0);
  Panel->OnSliderValueChanged(0.49f, 1);
  EXPECT_TRUE(Hours.empty());
  EXPECT_EQ(HourText(), "当前 12:00");
  // 0.9999 * 8 = 7.9992 is cut to 7, hour 16; rounding to the nearest would give 17 before the
  // slider reaches its end.
  Panel->OnSliderValueChanged(0.9999f, 0);
  EXPECT_EQ(Hours, std::vector<int32>{16});
}

TEST_F(FScenesPanelTest, TheWeatherBoxesActAsOneChoice)
{
  Panel->SetWeather(0);
  EXPECT_EQ(Boxes(), Only(0));
  // A click on the checked box keeps it checked and reports nothing.
  ASSERT_TRUE(Driver->Click(*Panel->SunnyCheckBox));
  EXPECT_EQ(Boxes(), Only(0));
  EXPECT_TRUE(Weathers.empty());
  // Checking one box has to clear the one checked before, and each such click reports the new
  // weather once.
  ASSERT_TRUE(Driver->Click(*Panel->RainyCheckBox));
  EXPECT_EQ(Boxes(), Only(2));
  ASSERT_TRUE(Driver->Click(*Panel->OvercastCheckBox));
  EXPECT_EQ(Boxes(), Only(1));
  EXPECT_EQ(Weathers, (std::vector<int32>{2, 1}));
  EXPECT_EQ(Panel->Weather, 1);

  // Shown values fire nothing; outside 0..2 is sunny.
  Weathers.clear();
  // The valid values 2 and 1 stand before the invalid ones, so falling back to 0 is a visible
  // change each time and not a leftover state.
  for (const auto& [Given, Shown] : {std::pair{2, 2}, {5, 0}, {1, 1}, {-1, 0}})
  {
    SCOPED_TRACE(Given);
    Panel->SetWeather(Given);
    EXPECT_EQ(Boxes(), Only(Shown));
    EXPECT_EQ(Panel->Weather, Shown);
  }
  EXPECT_TRUE(Weathers.empty());
}

TEST_F(FScenesPanelTest, TheControllerAndTheEditorBoxCallTheKeptActorAndNothingWithoutOne)
{
  // The rest of the test relies on the controller having found the level's actor by now.
  ASSERT_TRUE(Controller->DayWeatherActor != nullptr);
  Controller->ApplyWeather(2);
  EXPECT_EQ(Calls, (std::vector<FPanelScriptCall>{{"Weather", "SetWeather", 2}}));
  Controller->ApplyDayTime(15);
  EXPECT_EQ(Calls.back(), (FPanelScriptCall{"Weather", "SetDayTime", 15}));

  // Through the editor box's own scene options, as the user drives them.
  Calls.clear();
  // The handlers are called directly, so the checks cover the way from the options through the
  // editor box to the actor without depending on layout. Slider value 0.5 is index 4, hour 13, and
  // the editor box keeps both values as well.
  SScenesWidget& Options = *Editor().ScenesWidget;
  Options.OnWeatherCheckStateChanged(ECheckBoxState::Checked, 1);
  Options.OnSliderValueChanged(0.5f, 0);
  EXPECT_EQ(Calls, (std::vector<FPanelScriptCall>{{"Weather", "SetWeather", 1}, {"Weather", "SetDayTime", 13}}));
  EXPECT_EQ(Editor().Weather, 1);
  EXPECT_EQ(Editor().DayTime, 13);

  // A controller without the actor: nothing is called.
  Calls.clear();
  Controller->DayWeatherActor = nullptr;
  Controller->ApplyDayTime(10);
  Controller->ApplyWeather(0);
  // This controller is created without being spawned into the level and its actor pointer is left
  // untouched, unlike the one above, whose pointer was cleared by hand.
  AVRPlayerController* Bare = NewObject<AVRPlayerController>();
  Bare->ApplyWeather(2);
  DestroyObject(Bare);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(FScenesPanelTest, TheRainEffectIsTheCapsulesDirectChildrenNamedRaining)
{
  ANewVRCharacter* Character = World()->SpawnActor<ANewVRCharacter>();
  ASSERT_NE(Character, nullptr);
  UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
  // Names are unique within an outer (without regard to case), so like-named ones have others.
  const auto Attach = [](UObject* Outer, const TCHAR* Name, USceneComponent* Parent)
  {
    USceneComponent* Component = NewObject<USceneComponent>(Outer, FName(Name));
    Component->AttachTo(Parent);
    return Component;
  };
  USceneComponent* Upper = Attach(Character, TEXT("RAINING"), Capsule);
  USceneComponent* Lower = Attach(Capsule, TEXT("raining"), Capsule);
  // Has the right name but hangs one level deeper, so it must be left out; "rain" below is a
  // direct child whose name matches in part only.
  USceneComponent* Grandchild = Attach(Upper, TEXT("raining"), Upper);
  USceneComponent* Other = Attach(Character, TEXT("rain"), Capsule);

  Character->ShowRainEffect(false);
  EXPECT_FALSE(Upper->bVisible);
  EXPECT_FALSE(Lower->bVisible);
  // Still visible although its parent Upper was hidden: the switch sets each matching component's
  // own flag and does not pass it on to children.
  EXPECT_TRUE(Grandchild->bVisible);
  EXPECT_TRUE(Other->bVisible);

  // Hidden by hand first, so that the following ShowRainEffect(true) would be noticed if it
  // reached the grandchild.
  Grandchild->SetVisibility(false);
  Character->ShowRainEffect(true);
  EXPECT_TRUE(Upper->bVisible);
  EXPECT_TRUE(Lower->bVisible);
  EXPECT_FALSE(Grandchild->bVisible);
}
