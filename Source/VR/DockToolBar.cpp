// SDockToolBar: the strip's seventeen slots, the press and release payloads, and the depth switch
// whose state GDepthSwitch keeps for the next tool bar.
#include "DockToolBar.h"

#include "Engine/EngineUtils.h"
#include "GlobalStyleSet.h"
#include "SARToolTipButton.h"
#include "VRPlayerController.h"

// Starts true, so the first bar shows DepthSwitchOnButton and hides the four focus controls.
bool GDepthSwitch = true;

SDockToolBar::~SDockToolBar() = default;

// The same Payload is bound to press and release, so the two handlers can pair their calls.
// CreateSP holds the bar weakly and needs it to be shared-owned already, which is true inside
// Construct but not in a constructor.
TSharedRef<SButton> SDockToolBar::MakePressButton(const FButtonStyle* Style, int32 Payload)
{
  return SNew(SButton)
      .ButtonStyle(Style)
      .HAlign(HAlign_Center)
      .OnPressed(FSimpleDelegate::CreateSP(this, &SDockToolBar::OnLightButtonPressed, Payload))
      .OnReleased(FSimpleDelegate::CreateSP(this, &SDockToolBar::OnLightButtonReleased, Payload));
}

// Finds the light once, creates the tips, builds the slots around them and only then hides or
// shows the focus controls. An EDU_light_C actor spawned later is not picked up.
void SDockToolBar::Construct(const FArguments& InArgs)
{
  OwnerObject = InArgs._OwnerObject;
  if (UObject* Owner = OwnerObject.Get())
  {
    for (TActorIterator<AActor> It(Owner->GetWorld()); It; ++It)
    {
      // The whole class name has to match, with the "_C" Unreal appends to a Blueprint's generated
      // class, so a child Blueprint under another name is passed over.
      if (It->GetClass()->GetName().Equals(TEXT("EDU_light_C"), ESearchCase::IgnoreCase))
      {
        LightActor = *It;
      }
    }
  }
  const FGlobalStyle& Style = GetGlobalStyle();
  // Must come before the slots: each image goes both into its own slot and to its button as
  // ToolTipWidget, and ToSharedRef asserts on an empty pointer.
  for (TSharedPtr<SImage>& Tip : ToolTipImages)
  {
    SAssignNew(Tip, SImage).Image(&Style.DockToolTollTip);
  }
  // The states are named after depth of field, not the buttons: OffState goes to
  // DepthSwitchOnButton, OnState to DepthSwitchOffButton. With GDepthSwitch true they are Visible
  // and Hidden, so one of the two buttons stacked at 1140 shows.
  const EVisibility OffState = GDepthSwitch ? EVisibility::Visible : EVisibility::Hidden;
  const EVisibility OnState = GDepthSwitch ? EVisibility::Hidden : EVisibility::Visible;
  // Slots overlap and later ones draw on top, so the background image comes first. The payloads 0,
  // 1 and 5 to 8 must agree with the cases in OnLightButtonPressed and OnLightButtonReleased; 4
  // goes to OnSwitchClicked, which ignores it.
  ChildSlot.VAlign(VAlign_Bottom).HAlign(HAlign_Fill)
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Bottom)
    [
      SNew(SImage).Image(&Style.DockToolBarBackIamge)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(560.0f, 0.0f, 0.0f, 0.0f))
    [
      SNew(SImage).Image(&Style.DockToolParallelLight)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(640.0f, 0.0f, 0.0f, 0.0f))
    [
      MakePressButton(&Style.DockToolBarLightAdd, 0)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(720.0f, 0.0f, 0.0f, 0.0f))
    [
      MakePressButton(&Style.DockToolBarLightSub, 1)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(800.0f, 0.0f, 0.0f, 0.0f))
    [
      SNew(SImage).Image(&Style.DockToolFilterSwitch)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(805.0f, -6.0f, 0.0f, 0.0f))
    [
      ToolTipImages[0].ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(880.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(StyleBackButton, SARToolTipButton)
          .OwnerObject(OwnerObject)
          .ButtonStyle(&Style.DockToolBarSwitchLift)
          .OnClicked(this, &SDockToolBar::OnStyleBackClicked)
          .ToolTipWidget(ToolTipImages[0])
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(885.0f, -6.0f, 0.0f, 0.0f))
    [
      ToolTipImages[1].ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(960.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(StyleForwardButton, SARToolTipButton)
          .OwnerObject(OwnerObject)
          .ButtonStyle(&Style.DockToolBarSwitchRight)
          .OnClicked(this, &SDockToolBar::OnStyleForwardClicked)
          .ToolTipWidget(ToolTipImages[1])
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(1065.0f, -6.0f, 0.0f, 0.0f))
    [
      ToolTipImages[2].ToSharedRef()
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(1140.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(DepthSwitchOnButton, SARToolTipButton)
          .OwnerObject(OwnerObject)
          .ButtonStyle(&Style.DockToolBarDepthSwitchOn)
          .OnClicked(this, &SDockToolBar::OnDepthSwitchOnClicked)
          .ToolTipWidget(ToolTipImages[2])
          .Visibility(OffState)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(1140.0f, 0.0f, 0.0f, 0.0f))
    [
      SAssignNew(DepthSwitchOffButton, SButton)
          .ButtonStyle(&Style.DockToolBarDepthSwitchOff)
          .HAlign(HAlign_Center)
          .OnClicked(this, &SDockToolBar::OnSwitchClicked, 4)
          .Visibility(OnState)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Center).Padding(FMargin(1240.0f, 0.0f, 0.0f, 0.0f))
    [
      SNew(SImage).Image(&Style.DockToolSliptLine)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(1260.0f, 16.0f, 0.0f, 0.0f))
    [
      SAssignNew(FuzzyDegreeImage, SImage).Image(&Style.DockToolFuzzyDegreeImg)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(1260.0f, 16.0f, 0.0f, 0.0f))
    [
      SAssignNew(FuzzyDegreeButtons, SHorizontalBox)
      + SHorizontalBox::Slot().AutoWidth().Padding(FMargin(88.0f, 0.0f, 0.0f, 0.0f))
      [
        MakePressButton(&Style.DockToolFuzzyDegreeAdd, 5)
      ]
      + SHorizontalBox::Slot().AutoWidth().Padding(FMargin(60.0f, 0.0f, 0.0f, 0.0f))
      [
        MakePressButton(&Style.DockToolFuzzyDegreeSub, 6)
      ]
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Bottom).Padding(FMargin(1260.0f, 0.0f, 0.0f, 16.0f))
    [
      SAssignNew(FocusSizeImage, SImage).Image(&Style.DockToolFocusSizeImg)
    ]
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Bottom).Padding(FMargin(1260.0f, 0.0f, 0.0f, 16.0f))
    [
      // The focus-size buttons look like the fuzzy-degree ones, as the style record's users have it.
      SAssignNew(FocusSizeButtons, SHorizontalBox)
      + SHorizontalBox::Slot().AutoWidth().Padding(FMargin(88.0f, 0.0f, 0.0f, 0.0f))
      [
        MakePressButton(&Style.DockToolFuzzyDegreeAdd, 7)
      ]
      + SHorizontalBox::Slot().AutoWidth().Padding(FMargin(60.0f, 0.0f, 0.0f, 0.0f))
      [
        MakePressButton(&Style.DockToolFuzzyDegreeSub, 8)
      ]
    ]
  ];
  // Comes last because it needs the four focus widgets assigned in the slots above, which set no
  // visibility of their own.
  HideFocusControls(GDepthSwitch);
}

// Runs a function of the rig found by name. ProcessEvent gets null for the parameters, so the
// function must take none and return nothing.
void SDockToolBar::CallLightFunction(const TCHAR* FunctionName) const
{
  if (AActor* Light = LightActor.Get())
  {
    // A name the actor's class lacks is skipped without a log, so names here and in the Blueprint
    // have to change together.
    if (UFunction* Function = Light->FindFunction(FName(FunctionName)))
    {
      Light->ProcessEvent(Function, nullptr);
    }
  }
}

void SDockToolBar::CallShadowFunction(const TCHAR* FunctionName) const
{
  // The cast gives null for a destroyed owner or one of another class. ShadowActor is read afresh
  // at each call, unlike LightActor, so a replaced shadow actor is followed.
  const AVRPlayerController* Controller = Cast<AVRPlayerController>(OwnerObject.Get());
  if (AActor* Shadow = Controller ? Controller->ShadowActor.Get() : nullptr)
  {
    if (UFunction* Function = Shadow->FindFunction(FName(FunctionName)))
    {
      Shadow->ProcessEvent(Function, nullptr);
    }
  }
}

// Payloads 0 and 1, the light buttons, act on the shadow actor; 5 to 8 act on the rig. Holding a
// button makes a single call: pressing 5 calls FocusRegionUpf once, and releasing it calls
// FocusRegionStopf.
void SDockToolBar::OnLightButtonPressed(int32 Payload)
{
  switch (Payload)
  {
    case 0: CallShadowFunction(TEXT("ShadowScaleUpf")); break;
    case 1: CallShadowFunction(TEXT("ShadowScaleDownf")); break;
    case 5: CallLightFunction(TEXT("FocusRegionUpf")); break;
    case 6: CallLightFunction(TEXT("FocusRegionDownf")); break;
    case 7: CallLightFunction(TEXT("FocusScaleUpf")); break;
    case 8: CallLightFunction(TEXT("FocusScaleDownf")); break;
    default: break;
  }
}

// Both directions of a pair share one stop function, so a new press payload needs a case here too.
void SDockToolBar::OnLightButtonReleased(int32 Payload)
{
  switch (Payload)
  {
    case 0:
    case 1: CallShadowFunction(TEXT("ShadowScaleStopf")); break;
    case 5:
    case 6: CallLightFunction(TEXT("FocusRegionStopf")); break;
    case 7:
    case 8: CallLightFunction(TEXT("FocusScaleStopf")); break;
    default: break;
  }
}

FReply SDockToolBar::OnStyleBackClicked()
{
  CallLightFunction(TEXT("StyleChangeBackf"));
  return FReply::Handled();
}

FReply SDockToolBar::OnStyleForwardClicked()
{
  CallLightFunction(TEXT("StyleChangeForwardf"));
  return FReply::Handled();
}

// The bar switches first, and does so even without a rig. DOFswitcher is called the same way in
// both directions, with nothing to say which state is wanted.
FReply SDockToolBar::OnDepthSwitchOnClicked()
{
  ToggleDepthSwitch();
  CallLightFunction(TEXT("DOFswitcher"));
  return FReply::Handled();
}

FReply SDockToolBar::OnSwitchClicked(int32)
{
  ToggleDepthSwitch();
  CallLightFunction(TEXT("DOFswitcher"));
  return FReply::Handled();
}

void SDockToolBar::ToggleDepthSwitch()
{
  // Visible means depth of field is off. This call then swaps the buttons, shows the focus
  // controls and sets the flag false; the next one takes the else branch and reverses it all.
  if (DepthSwitchOnButton->GetVisibility() == EVisibility::Visible)
  {
    DepthSwitchOnButton->SetVisibility(EVisibility::Hidden);
    DepthSwitchOffButton->SetVisibility(EVisibility::Visible);
    HideFocusControls(false);
    GDepthSwitch = false;
  }
  else
  {
    DepthSwitchOnButton->SetVisibility(EVisibility::Visible);
    DepthSwitchOffButton->SetVisibility(EVisibility::Hidden);
    HideFocusControls(true);
    GDepthSwitch = true;
  }
}

bool SDockToolBar::HideFocusControls(bool bHide)
{
  // Hidden keeps a widget's layout space and takes no clicks; Collapsed would give the space up.
  const EVisibility State = bHide ? EVisibility::Hidden : EVisibility::Visible;
  FuzzyDegreeImage->SetVisibility(State);
  FocusSizeImage->SetVisibility(State);
  FuzzyDegreeButtons->SetVisibility(State);
  FocusSizeButtons->SetVisibility(State);
  return bHide;
}
