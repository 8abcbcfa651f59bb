// SMusicWidget: the bar's construction (the sound actor, the tips, the four buttons over their
// backdrop) and the track sequence its buttons send.
#include "SMusicWidget.h"

#include "GlobalStyleSet.h"
#include "Kismet/GameplayStatics.h"
#include "SARToolTipButton.h"
#include "SHUDWidget.h"
#include "VRPlayerController.h"

namespace
{
/** The parameter block of "SoundChange". */
struct FSoundChangeParms
{
  // ProcessEvent reads this struct as raw memory, so the order and types of its fields must match
  // the parameters of the level's function: the integer first, then the flag.
  int32 Track = 0;
  /** The level's own flag; this bar always passes false. */
  bool bFlag = false;
};

// Joins the ends of the three tracks for steps of one: 3 becomes 0 and -1 becomes 2, while 0 to 2
// pass unchanged.
int32 WrapTrack(int32 Track)
{
  return Track > 2 ? 0 : (Track < 0 ? 2 : Track);
}
}  // namespace

SMusicWidget::~SMusicWidget() = default;

void SMusicWidget::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  if (AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr)
  {
    TArray<AActor*> Actors;
    // The controller only supplies the world to search. Each actor is asked for the function by
    // name, so no particular class is required, and a later match replaces an earlier one.
    UGameplayStatics::GetAllActorsOfClass(Controller, AActor::StaticClass(), Actors);
    for (AActor* Actor : Actors)
    {
      if (Actor->FindFunction(FName(TEXT("SoundChange"))))
      {
        SoundChangeActor = Actor;
        UE_LOG(LogTemp, Warning, TEXT("Finded SoundChange"));
      }
    }
  }
  const FGlobalStyle& Style = GetGlobalStyle();
  // The tips are made before the layout because it uses them twice, as overlay content and as the
  // buttons' ToolTipWidget. ToSharedRef would fail on a tip that is still null.
  SAssignNew(PlayTip, SImage).Image(&Style.MusicOpenTip);
  SAssignNew(StopTip, SImage).Image(&Style.MusicCloseTip);
  SAssignNew(PreviousTip, SImage).Image(&Style.MusicLastTip);
  SAssignNew(NextTip, SImage).Image(&Style.MusicNextTip);
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 10.0f, 33.0f, 0.0f))
    [
      PlayTip.ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 10.0f, 33.0f, 0.0f))
    [
      StopTip.ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 35.0f, 33.0f, 0.0f))
    [
      PreviousTip.ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 59.0f, 33.0f, 0.0f))
    [
      NextTip.ToSharedRef()
    ]
    + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right)
    [
      SNew(SBox)
      [
        SNew(SOverlay)
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right)
        [
          SAssignNew(Backdrop, SButton).ButtonStyle(&Style.MusicBg)
        ]
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 10.0f, 6.0f, 0.0f))
        [
          SAssignNew(PlayButton, SARToolTipButton)
              .ButtonStyle(&Style.MusicOpen)
              .ToolTipWidget(PlayTip)
              .OnClicked(this, &SMusicWidget::OnPlayClicked)
        ]
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 10.0f, 6.0f, 0.0f))
        [
          SAssignNew(StopButton, SARToolTipButton)
              .ButtonStyle(&Style.MusicClose)
              .ToolTipWidget(StopTip)
              .OnClicked(this, &SMusicWidget::OnStopClicked)
              .Visibility(EVisibility::Hidden)
        ]
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 38.0f, 6.0f, 0.0f))
        [
          SAssignNew(PreviousButton, SARToolTipButton)
              .ButtonStyle(&Style.MusicLast)
              .ToolTipWidget(PreviousTip)
              .OnClicked(this, &SMusicWidget::OnPreviousClicked)
        ]
        + SOverlay::Slot().VAlign(VAlign_Top).HAlign(HAlign_Right).Padding(FMargin(0.0f, 65.0f, 6.0f, 0.0f))
        [
          SAssignNew(NextButton, SARToolTipButton)
              .ButtonStyle(&Style.MusicNext)
              .ToolTipWidget(NextTip)
              .OnClicked(this, &SMusicWidget::OnNextClicked)
        ]
      ]
    ]
  ];
}

void SMusicWidget::SendSoundChange(int32 Track) const
{
  if (AActor* Actor = SoundChangeActor.Get())
  {
    // Looked up by name on each call; an actor without the function is passed over.
    if (UFunction* Function = Actor->FindFunction(FName(TEXT("SoundChange"))))
    {
      FSoundChangeParms Parms;
      Parms.Track = Track;
      Actor->ProcessEvent(Function, &Parms);
    }
  }
}

// The two buttons lie on the same spot, so exactly one may be visible. Construct must have made
// both before this runs.
void SMusicWidget::ShowPlay(bool bShowPlay)
{
  PlayButton->SetVisibility(bShowPlay ? EVisibility::Visible : EVisibility::Hidden);
  StopButton->SetVisibility(bShowPlay ? EVisibility::Hidden : EVisibility::Visible);
}

// Sends the track after the current one but leaves TrackIndex alone: with index 0 the level
// receives 1, and OnStopClicked later sends 0.
FReply SMusicWidget::OnPlayClicked()
{
  SendSoundChange(WrapTrack(TrackIndex + 1));
  ShowPlay(false);
  return FReply::Handled();
}

FReply SMusicWidget::OnStopClicked()
{
  SendSoundChange(TrackIndex);
  ShowPlay(true);
  return FReply::Handled();
}

FReply SMusicWidget::OnPreviousClicked()
{
  // Without a living actor the index stays put, so it does not run ahead of what the level was
  // told. With one, index 0 steps back to 2.
  if (SoundChangeActor.IsValid())
  {
    TrackIndex = WrapTrack(TrackIndex - 1);
    SendSoundChange(TrackIndex);
  }
  ShowPlay(true);
  return FReply::Handled();
}

FReply SMusicWidget::OnNextClicked()
{
  // The same rule as in OnPreviousClicked; here index 2 moves on to 0.
  if (SoundChangeActor.IsValid())
  {
    TrackIndex = WrapTrack(TrackIndex + 1);
    SendSoundChange(TrackIndex);
  }
  ShowPlay(true);
  return FReply::Handled();
}
