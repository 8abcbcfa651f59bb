// The material parameter panel of the editor box on the panel test level: its rows against a
// material instance, the change threshold and the saturate rule, reading a material, the hex text,
// the tabs, the light rig's buttons, and an instance that is deselected or released.
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "SlateTestDriver.h"
#include "UObject/UObjectGlobals.h"

#include "Fixtures/PanelLevelFixture.h"
#include "GameStatics.h"
#include "GlobalStyleSet.h"
#include "SEditorBox.h"
#include "SMaterialParametersWidget.h"

#include <gtest/gtest.h>

namespace
{
// Drives the parameter panel through its row handlers, its hex field and real clicks, and compares
// its state with what reaches a material instance or a light rig. Panel() is the HUD's own panel,
// used for direct calls; ShowNewPanel builds another one on screen for tests that look for tabs
// and buttons. Since a panel picks its rig when it is built, rigs must be spawned before
// ShowNewPanel. Changes counts the panel's events, and Calls holds the functions called on the
// level's actors.
class FMaterialPanelTest : public FPanelLevelFixture
{
protected:
  SMaterialParametersWidget& Panel() const { return *Editor().MaterialParametersWidget; }

  /** A new panel of the HUD (it finds the light rigs the world has now), shown over the game's view. */
  TSharedRef<SMaterialParametersWidget> ShowNewPanel()
  {
    TSharedRef<SMaterialParametersWidget> NewPanel = SNew(SMaterialParametersWidget).HUDWidget(&HUD());
    // The viewport holds its content weakly.
    ShownContent = SNew(SBox).WidthOverride(420.0f).HeightOverride(500.0f).HAlign(HAlign_Fill).VAlign(VAlign_Top)[NewPanel];
    GEngine->GameViewport->AddViewportWidgetContent(ShownContent.ToSharedRef(), 10);
    Driver->Tick();
    return NewPanel;
  }

  /** Counts the panel's change events. */
  int32* CountChanges(SMaterialParametersWidget& Target)
  {
    // The assignment below replaces the delegate bound before, including the editor's own. A test
    // that relies on the editor marking a record as modified must therefore do that part before it
    // calls CountChanges.
    Changes = 0;
    Target.OnParameterChanged = FSimpleDelegate::CreateLambda([this] { ++Changes; });
    return &Changes;
  }

  /** The instance's own value of a parameter (not its parent's); unset when it has none. */
  static TOptional<float> OwnScalar(const UMaterialInstanceDynamic& Instance, const TCHAR* Name)
  {
    // Looks through the instance's own overrides and not through GetScalarParameterValue, which
    // would fall back to the parent. An unset result thus means that the panel has written
    // nothing, which a value of 0 could not tell.
    for (const FScalarParameterValue& Value : Instance.ScalarParameterValues)
    {
      if (Value.ParameterName == FName(Name))
      {
        return Value.ParameterValue;
      }
    }
    return TOptional<float>();
  }
  static TOptional<FLinearColor> OwnColor(const UMaterialInstanceDynamic& Instance)
  {
    for (const FVectorParameterValue& Value : Instance.VectorParameterValues)
    {
      if (Value.ParameterName == FName(TEXT("BaseColor")))
      {
        return Value.ParameterValue;
      }
    }
    return TOptional<FLinearColor>();
  }
  // The names stay in call order, so a test can compare the whole sequence of presses and
  // releases.
  std::vector<std::string> CalledFunctions() const
  {
    std::vector<std::string> Names;
    for (const FPanelScriptCall& Call : Calls)
    {
      Names.push_back(Call.Function);
    }
    return Names;
  }
  TSharedPtr<SButton> FindButton(const FButtonStyle& Style) const
  {
    for (const TSharedRef<SButton>& Button : Driver->FindAll<SButton>())
    {
      // Styles are compared by address, so the argument must be the object in the global style and
      // not a copy. The shown check passes over the same buttons in the HUD's hidden panel.
      if (Button->GetButtonStyle() == &Style && Driver->IsShown(*Button))
      {
        return Button;
      }
    }
    return nullptr;
  }
  int32 CountTabs() const
  {
    int32 Tabs = 0;
    for (const TSharedRef<SButton>& Button : Driver->FindAll<SButton>())
    {
      // Counts shown tabs only, or the tabs of the HUD's hidden panel would be added to those of
      // the new one.
      Tabs += Button->GetButtonStyle() == &GetGlobalStyle().EditorInfoTitleButton && Driver->IsShown(*Button) ? 1 : 0;
    }
    return Tabs;
  }
  /** The shown widget with that text (the HUD's own panel is hidden). */
  TSharedPtr<SWidget> FindShownText(const TCHAR* Text) const
  {
    for (const TSharedRef<SWidget>& Widget : Driver->FindWidgetsByText(FString(Text)))
    {
      if (Driver->IsShown(*Widget))
      {
        return Widget;
      }
    }
    return nullptr;
  }
  /** Presses and releases a shown button. */
  void PressAndRelease(const SWidget& Button)
  {
    // The centre is taken before the press, so both events land on the same point whatever the
    // press changes.
    const FVector2D Centre = Driver->GetRect(Button).GetCenter();
    Driver->MouseDown(Centre);
    Driver->MouseUp(Centre);
  }

  // CountChanges returns this member's address, so a test's pointer follows the count as it grows.
  int32 Changes = 0;
  TSharedPtr<SWidget> ShownContent;
};

std::string Hex(const SMaterialParametersWidget& Panel)
{
  return ToUtf8(Panel.GetHexColorText().ToString());
}
}  // namespace

TEST_F(FMaterialPanelTest, EachRowSetsItsParameterFromBothEndsOfItsSlider)
{
  UMaterialInstanceDynamic* Instance = NewInstance(TEXT("M_PanelBox"));
  Panel().SetMaterial(Instance);
  int32* Changes = CountChanges(Panel());
  struct FCase
  {
    int32 Row;
    float Position;
    const TCHAR* Parameter;  // null: BaseColor
    float Expected;
  };
  // Rows 0 to 2 are hue, saturation and value, the others scalars with their own range. Row 6 runs
  // backwards: the parameter is 10.01 minus the slider's value, so position 1 gives 10.01 - 10 =
  // 0.01. The order matters too: the grey instance starts with saturation 0, and the first hue
  // move raises it to 1. Without that, setting row 1 to 0 would change nothing and fire no event.
  const FCase Cases[] = {
      {0, 1.0f, nullptr, 359.0f}, {0, 0.5f, nullptr, 179.5f}, {1, 0.0f, nullptr, 0.0f},     {1, 1.0f, nullptr, 1.0f},
      {2, 0.0f, nullptr, 0.0f},   {2, 1.0f, nullptr, 1.0f},   {3, 0.0f, TEXT("BaseMap_D"), 0.0f},
      {3, 1.0f, TEXT("BaseMap_D"), 3.0f}, {4, 0.0f, TEXT("BaseMap_In"), 0.0f}, {4, 1.0f, TEXT("BaseMap_In"), 1.0f},
      {5, 0.0f, TEXT("NormalIntensity"), 0.0f}, {5, 1.0f, TEXT("NormalIntensity"), 5.0f},
      {6, 0.0f, TEXT("UvScale"), 10.01f}, {6, 1.0f, TEXT("UvScale"), 0.01f},
      {7, 0.0f, TEXT("UvRota"), 0.0f},    {7, 1.0f, TEXT("UvRota"), 359.0f},
  };
  int32 Expected = 0;
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(testing::Message() << "row " << Case.Row << " at " << Case.Position);
    Panel().OnSliderValueChanged(Case.Position, Case.Row);
    EXPECT_EQ(*Changes, ++Expected);
    EXPECT_NEAR(Panel().GetSliderPosition(Case.Row), Case.Position, 1e-6f);
    if (Case.Parameter)
    {
      ASSERT_TRUE(OwnScalar(*Instance, Case.Parameter).IsSet());
      EXPECT_FLOAT_EQ(OwnScalar(*Instance, Case.Parameter).GetValue(), Case.Expected);
      // The row reports its slider's value, not the parameter: row 6 at position 0 reports 0 while
      // the instance holds 10.01. The factor is the row's range, for example 0.5 * 359 = 179.5 for
      // a turn set halfway.
      EXPECT_FLOAT_EQ(Panel().HandleGetSliderValue(Case.Row), Case.Position * (Case.Row == 7 ? 359.0f : Case.Row == 6 ? 10.0f : Case.Row == 5 ? 5.0f : Case.Row == 3 ? 3.0f : 1.0f));
    }
    else
    {
      EXPECT_FLOAT_EQ(Panel().HandleGetSliderValue(Case.Row), Case.Expected);
      ASSERT_TRUE(OwnColor(*Instance).IsSet());
      // The panel keeps the colour as HSV and converts it when writing, so the instance must hold
      // exactly this conversion.
      EXPECT_EQ(OwnColor(*Instance).GetValue(), Panel().ColorHSV.HSVToLinearRGB());
    }
  }
  // Rows outside the table do nothing.
  Panel().OnSliderValueChanged(1.0f, 8);
  Panel().OnSpinBoxValueChanged(1.0f, -1);
  EXPECT_EQ(*Changes, Expected);
  EXPECT_EQ(Panel().GetSliderPosition(8), 0.0f);
  EXPECT_EQ(Panel().HandleGetSliderValue(8), 0.0f);
}

TEST_F(FMaterialPanelTest, ColourRowsIgnoreTinyChangesScalarRowsNeverAndTheFirstHueMoveSaturates)
{
  UMaterialInstanceDynamic* Instance = NewInstance(TEXT("M_PanelBox"));  // grey: saturation 0
  Panel().SetMaterial(Instance);
  EXPECT_EQ(Panel().ColorHSV, FLinearColor(0.0f, 0.0f, 0.5f, 1.0f));
  int32* Changes = CountChanges(Panel());
  struct FCase
  {
    const char* What;
    int32 Row;
    float Value;
    bool bFires;
    FLinearColor HSVAfter;
  };
  // The cases build on each other, each starting from the colour the one before left. Steps of
  // 0.00009 and 0.00005 are too small to fire. The first hue move lifts saturation from 0 to 1, so
  // that a grey shows the chosen hue; after that the rule is spent, and the move to 200 leaves the
  // 0.3 alone.
  const FCase Cases[] = {
      {"value closer than the threshold", 2, 0.50009f, false, FLinearColor(0.0f, 0.0f, 0.5f, 1.0f)},
      {"first hue move saturates", 0, 120.0f, true, FLinearColor(120.0f, 1.0f, 0.5f, 1.0f)},
      {"saturation change", 1, 0.3f, true, FLinearColor(120.0f, 0.3f, 0.5f, 1.0f)},
      {"second hue move leaves the saturation", 0, 200.0f, true, FLinearColor(200.0f, 0.3f, 0.5f, 1.0f)},
      {"hue closer than the threshold", 0, 200.00005f, false, FLinearColor(200.0f, 0.3f, 0.5f, 1.0f)},
  };
  int32 Expected = 0;
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.What);
    // Taken before the change because an ignored one must not create an override: in the first
    // case the instance has none yet, in the last it already has one.
    const TOptional<FLinearColor> Before = OwnColor(*Instance);
    Panel().OnSpinBoxValueChanged(Case.Value, Case.Row);
    Expected += Case.bFires ? 1 : 0;
    EXPECT_EQ(*Changes, Expected);
    EXPECT_TRUE(Panel().ColorHSV.Equals(Case.HSVAfter, 1e-4f)) << ToUtf8(Panel().ColorHSV.ToString());
    if (Case.bFires)
    {
      ASSERT_TRUE(OwnColor(*Instance).IsSet());
      EXPECT_EQ(OwnColor(*Instance).GetValue(), Panel().ColorHSV.HSVToLinearRGB());
    }
    else
    {
      EXPECT_EQ(OwnColor(*Instance).IsSet(), Before.IsSet());
    }
  }
  // A scalar row given its own value still fires and sets it.
  const float Current = Panel().HandleGetSliderValue(4);
  // Selecting the material only read the parameter, so the instance has no value of its own yet
  // and the write below can be seen even though the number is the same.
  EXPECT_FALSE(OwnScalar(*Instance, TEXT("BaseMap_In")).IsSet());
  Panel().OnSpinBoxValueChanged(Current, 4);
  EXPECT_EQ(*Changes, Expected + 1);
  ASSERT_TRUE(OwnScalar(*Instance, TEXT("BaseMap_In")).IsSet());
  EXPECT_FLOAT_EQ(OwnScalar(*Instance, TEXT("BaseMap_In")).GetValue(), Current);
}

TEST_F(FMaterialPanelTest, SetMaterialReadsTheParametersAndKeepsWhatTheMaterialLacks)
{
  UMaterialInstanceDynamic* Box = NewInstance(TEXT("M_PanelBox"));
  // In HSV the largest channel is blue at 0.5 and the smallest is 0, so value is 0.5 and
  // saturation 1. The hue is 240 + 60 * (0 - 0.25) / 0.5 = 210. Alpha passes through as 0.75.
  Box->SetVectorParameterValue(TEXT("BaseColor"), FLinearColor(0.0f, 0.25f, 0.5f, 0.75f));
  Box->SetScalarParameterValue(TEXT("NormalIntensity"), 7.5f);  // outside the box's range: taken as it is
  // Attached before SetMaterial, so that an event fired by merely reading a material would be
  // counted.
  int32* Changes = CountChanges(Panel());
  Panel().SetMaterial(Box);
  EXPECT_TRUE(Panel().ColorHSV.Equals(FLinearColor(210.0f, 1.0f, 0.5f, 0.75f), 1e-4f)) << ToUtf8(Panel().ColorHSV.ToString());
  // 7.5 lies above the row's top of 5 and is not clamped. 9.01 is the backwards row again: a scale
  // of 1 shows as 10.01 - 1. The rows not set above come from the parent material.
  const float Expected[8] = {210.0f, 1.0f, 0.5f, 1.0f, 0.5f, 7.5f, 9.01f, 30.0f};
  for (int32 Row = 0; Row < 8; ++Row)
  {
    SCOPED_TRACE(Row);
    EXPECT_NEAR(Panel().HandleGetSliderValue(Row), Expected[Row], 1e-4f);
  }
  // The rule is armed after a material is taken, even for a colour that is already fully
  // saturated.
  EXPECT_TRUE(Panel().bSaturateOnHueChange);
  EXPECT_EQ(*Changes, 0);
  // The two overrides are the ones set above; reading must add none.
  EXPECT_TRUE(Box->ScalarParameterValues.Num() == 1 && Box->VectorParameterValues.Num() == 1);

  // A material with none of them: every row keeps what it showed.
  Panel().SetMaterial(NewInstance(TEXT("M_PanelBare")));
  for (int32 Row = 0; Row < 8; ++Row)
  {
    SCOPED_TRACE(Row);
    EXPECT_NEAR(Panel().HandleGetSliderValue(Row), Expected[Row], 1e-4f);
  }
  // Null detaches: later changes fire but reach no instance.
  Panel().SetMaterial(nullptr);
  Panel().OnSpinBoxValueChanged(2.0f, 3);
  // The count is still from the start of the test, so the three SetMaterial calls fired nothing
  // and this one event is the row's.
  EXPECT_EQ(*Changes, 1);
  EXPECT_FALSE(OwnScalar(*Box, TEXT("BaseMap_D")).IsSet());
  EXPECT_FLOAT_EQ(Panel().BaseMapDValue, 2.0f);
}

TEST_F(FMaterialPanelTest, TheHexTextShowsTheColourAndACommitOfItKeepsIt)
{
  UMaterialInstanceDynamic* Instance = NewInstance(TEXT("M_PanelBox"));
  Panel().SetMaterial(Instance);
  int32* Changes = CountChanges(Panel());
  // The grey is 0.5 in linear light. The text uses a plain 2.2 gamma: 0.5 to the power 1/2.2 is
  // 0.7297, times 255 gives 186, which is BA. The sRGB curve would give about 188 instead.
  EXPECT_EQ(Hex(Panel()), "BABABA");
  // Committing the unchanged text, as leaving the field does, must not let the colour drift.
  Panel().OnHexColorCommitted(FText::FromString(TEXT("BABABA")), ETextCommit::OnEnter);
  EXPECT_EQ(Hex(Panel()), "BABABA");

  // Any committed colour shows again within one step a channel.
  const TCHAR* const Colours[] = {TEXT("000000"), TEXT("FFFFFF"), TEXT("123456"), TEXT("FF8000"), TEXT("01FE7F"), TEXT("C0FFEE")};
  for (const TCHAR* Colour : Colours)
  {
    SCOPED_TRACE(ToUtf8(Colour));
    Panel().OnHexColorCommitted(FText::FromString(Colour), ETextCommit::OnUserMovedFocus);
    const FColor Shown = FColor::FromHex(Panel().GetHexColorText().ToString());
    const FColor Committed = FColor::FromHex(Colour);
    // The channels are bytes, but the subtraction is done in int, so a negative difference is no
    // problem. One step is allowed because the colour goes through HSV and is rounded to a byte
    // again.
    EXPECT_LE(FMath::Abs(Shown.R - Committed.R), 1);
    EXPECT_LE(FMath::Abs(Shown.G - Committed.G), 1);
    EXPECT_LE(FMath::Abs(Shown.B - Committed.B), 1);
  }

  struct FCase
  {
    const TCHAR* Text;
    ETextCommit::Type Commit;
    FLinearColor HSVAfter;
  };
  // These are HSV values, not RGB: hue 0 with full saturation and value is red.
  const FLinearColor Red(0.0f, 1.0f, 1.0f, 1.0f);
  const FLinearColor Black(0.0f, 0.0f, 0.0f, 1.0f);
  // Order matters, since a refused commit is recognised by the colour before it staying. Five
  // digits are not refused but give black, so red is committed again before the refused cases.
  // Those are a commit by clearing, one of the default kind, and an empty text.
  const FCase Cases[] = {
      {TEXT("FF0000"), ETextCommit::OnEnter, Red},   {TEXT("#FF0000"), ETextCommit::OnEnter, Red},
      {TEXT("FFFFF"), ETextCommit::OnEnter, Black},  {TEXT("FF0000"), ETextCommit::OnEnter, Red},
      {TEXT("00FF00"), ETextCommit::OnCleared, Red}, {TEXT("00FF00"), ETextCommit::Default, Red},
      {TEXT(""), ETextCommit::OnEnter, Red},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(ToUtf8(Case.Text));
    Panel().OnHexColorCommitted(FText::FromString(Case.Text), Case.Commit);
    EXPECT_TRUE(Panel().ColorHSV.Equals(Case.HSVAfter, 1e-5f)) << ToUtf8(Panel().ColorHSV.ToString());
  }
  // Commits set neither the material nor the event; the next colour move carries the colour.
  EXPECT_EQ(*Changes, 0);
  EXPECT_FALSE(OwnColor(*Instance).IsSet());
  // Only the value row moves, from 1 to 0.8, yet the instance gets the committed red at that
  // value: the colour was waiting in the panel.
  Panel().OnSpinBoxValueChanged(0.8f, 2);
  ASSERT_TRUE(OwnColor(*Instance).IsSet());
  EXPECT_TRUE(OwnColor(*Instance).GetValue().Equals(FLinearColor(0.8f, 0.0f, 0.0f, 1.0f), 1e-5f));
}

TEST_F(FMaterialPanelTest, ATabShowsItsPageAndOnlyItsMarker)
{
  TSharedRef<SMaterialParametersWidget> Shown = ShowNewPanel();
  EXPECT_EQ(CountTabs(), 3);  // no rig in the level: the light page is there
  EXPECT_EQ(Shown->GetCurrentTabIndex(), 0);
  TSharedPtr<SWidgetSwitcher> Pages;
  for (const TSharedRef<SWidgetSwitcher>& Switcher : Driver->FindAll<SWidgetSwitcher>())
  {
    // Keeps the switcher that is shown; the HUD's hidden panel has one as well, and its page would
    // not follow the clicks.
    Pages = Driver->IsShown(*Switcher) ? Switcher : Pages;
  }
  ASSERT_TRUE(Pages.IsValid());
  // Page 0 is already open at the start, so it is clicked last, when opening it is a real change.
  for (const auto& [Text, Page] : {std::pair{TEXT("颜色"), 1}, {TEXT("光线调节"), 2}, {TEXT("材质属性"), 0}})
  {
    SCOPED_TRACE(Page);
    TSharedPtr<SWidget> Tab = FindShownText(Text);
    ASSERT_TRUE(Tab.IsValid());
    // The click goes to the caption's place and has to reach the tab button around it.
    ASSERT_TRUE(Driver->Click(*Tab));
    Driver->Tick();
    EXPECT_EQ(Pages->GetActiveWidgetIndex(), Page);
    for (int32 Marker = 0; Marker < 3; ++Marker)
    {
      // All three markers are checked, so one left lit from the page before would fail.
      EXPECT_EQ(Shown->TabMarkers[Marker]->GetVisibility(), Marker == Page ? EVisibility::Visible : EVisibility::Hidden);
    }
  }
}

TEST_F(FMaterialPanelTest, TheLightButtonsDriveTheLastRigAndDoNothingOnceItIsGone)
{
  // Two complete rigs, so that the choice between them can be seen.
  AActor* First = SpawnRig(false);
  AActor* Last = SpawnRig(false);
  ASSERT_TRUE(First && Last);
  TSharedRef<SMaterialParametersWidget> Shown = ShowNewPanel();
  EXPECT_EQ(Shown->LightActor.Get(), Last);
  EXPECT_EQ(CountTabs(), 3);
  // The rig's buttons are on this page; while another page is open FindButton does not count them
  // as shown and returns null.
  ASSERT_TRUE(Driver->Click(*FindShownText(TEXT("光线调节"))));
  Driver->Tick();

  const FGlobalStyle& Style = GetGlobalStyle();
  // The order must match the expected calls below, where each button gives one function on press
  // and a stop on release.
  const FButtonStyle* const Buttons[6] = {&Style.LightDirectionLeft, &Style.LightDirectionRight, &Style.LightSizeBig,
                                          &Style.LightSizeSmall,     &Style.LightStrengthBig,    &Style.LightStrengthSmall};
  for (const FButtonStyle* ButtonStyle : Buttons)
  {
    TSharedPtr<SButton> Button = FindButton(*ButtonStyle);
    ASSERT_TRUE(Button.IsValid());
    PressAndRelease(*Button);
  }
  PressAndRelease(*FindButton(Style.StudioOpen));
  // Six buttons with two calls each and one for the studio button, 13 in all. The studio button
  // calls once, without a stop on release.
  const std::vector<std::string> Expected = {"PlayRotaFun",      "StopRotaFun",      "ReverseRotaFun",      "StopRotaFun",
                                             "PlayScaleFun",     "StopScaleFun",     "ReverseScaleFun",     "StopScaleFun",
                                             "PlayIntensityFun", "StopIntensityFun", "ReverseIntensityFun", "StopIntensityFun",
                                             "HideFun"};
  EXPECT_EQ(CalledFunctions(), Expected);
  for (const FPanelScriptCall& Call : Calls)
  {
    // The first rig must get no call at all.
    EXPECT_EQ(Call.Actor, ToUtf8(Last->GetName()));
  }

  // The level destroys the rig: the panel's buttons call nothing.
  Calls.clear();
  ASSERT_TRUE(World()->DestroyActor(Last));
  // The panel stays on screen after its rig is gone, so the buttons can still be found and
  // pressed.
  Driver->Tick();
  PressAndRelease(*FindButton(Style.LightDirectionLeft));
  PressAndRelease(*FindButton(Style.StudioOpen));
  // Calls the handler directly as well, so the check does not depend on a click arriving.
  Shown->OnLightButtonPressed(6);
  EXPECT_TRUE(Calls.empty());
}

TEST_F(FMaterialPanelTest, ARigWithoutTheTurnFunctionGivesTwoTabs)
{
  SpawnRig(true);
  TSharedRef<SMaterialParametersWidget> Shown = ShowNewPanel();
  EXPECT_FALSE(Shown->bHasLightPage);
  // A rig that lacks the function removes the light page, whereas a level without a rig keeps it
  // and has three tabs.
  EXPECT_EQ(CountTabs(), 2);
  // The marker's place in the array remains but is null, so code that goes through the markers has
  // to check each one.
  EXPECT_FALSE(Shown->TabMarkers[2].IsValid());
  EXPECT_EQ(FindShownText(TEXT("光线调节")), nullptr);
  ASSERT_TRUE(Driver->Click(*FindShownText(TEXT("颜色"))));
  EXPECT_EQ(Shown->GetCurrentTabIndex(), 1);
  EXPECT_EQ(Shown->TabMarkers[1]->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Shown->TabMarkers[0]->GetVisibility(), EVisibility::Hidden);
}

TEST_F(FMaterialPanelTest, ADeselectedOrReleasedInstanceIsNeverWritten)
{
  Editor().SetVisibility(EVisibility::Visible);
  UMaterialInstanceDynamic* Box = BoxInstance();
  Editor().SelectMaterialRecord(BoxRecord());
  EXPECT_EQ(Panel().MaterialInstance.Get(), Box);
  // Row 3 moves from 1 to 2. The write goes to the instance, and the editor's own handler marks
  // the record as modified, so CountChanges must not have replaced that handler yet.
  Panel().OnSpinBoxValueChanged(2.0f, 3);
  EXPECT_FLOAT_EQ(OwnScalar(*Box, TEXT("BaseMap_D")).Get(0.0f), 2.0f);
  EXPECT_TRUE(GMaterialRecords[BoxRecord()].bModified);

  // Picking the box again deselects it: the old instance keeps its value.
  GMaterialRecords[BoxRecord()].bModified = false;
  Editor().SelectMaterialRecord(BoxRecord());
  EXPECT_EQ(Panel().MaterialInstance.Get(), nullptr);
  // Differs from the 2.0 the instance holds, so a write that got through would show.
  Panel().OnSpinBoxValueChanged(1.0f, 3);
  Panel().OnSliderValueChanged(0.2f, 0);
  EXPECT_FLOAT_EQ(OwnScalar(*Box, TEXT("BaseMap_D")).Get(0.0f), 2.0f);
  // With no record selected, a change in the panel has nothing to mark.
  EXPECT_FALSE(GMaterialRecords[BoxRecord()].bModified);

  // Selected, then a click on nothing clears the selection: the same.
  Editor().SelectMaterialRecord(BoxRecord());
  Editor().ClearMaterialSelection();
  EXPECT_EQ(Panel().MaterialInstance.Get(), nullptr);

  // An instance released while the panel holds it gets no write; the event still fires.
  UMaterialInstanceDynamic* Doomed = NewInstance(TEXT("M_PanelBox"));
  Panel().SetMaterial(Doomed);
  // The panel is not told of the release; its reference has to notice by itself that the instance
  // is gone.
  DestroyObject(Doomed);
  int32* Changes = CountChanges(Panel());
  Panel().OnSpinBoxValueChanged(1.5f, 3);
  // A colour row takes a different way to the instance than a scalar row, so both are tried. The
  // new grey has hue 0, so 90 is well past the threshold and fires.
  Panel().OnSpinBoxValueChanged(90.0f, 0);
  EXPECT_EQ(*Changes, 2);
  EXPECT_FLOAT_EQ(Panel().BaseMapDValue, 1.5f);
}
