// SMusicWidget: the music bar beside the tool bar: play, stop, previous and next drive the level's
// Blueprint function "SoundChange" with a track index; the music itself belongs to the level.
#pragma once

#include "VR.h"

#include "SlateBasics.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class SARToolTipButton;
class SHUDWidget;

class SMusicWidget : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SMusicWidget) : _HUDWidget(nullptr) {}
    /** The owning root overlay (not owned). */
    SLATE_ARGUMENT(SHUDWidget*, HUDWidget)
  SLATE_END_ARGS()

  ~SMusicWidget() override;

  /** Finds the level's "SoundChange" actor (the last offering it) and builds the bar. */
  void Construct(const FArguments& InArgs);

  FReply OnPlayClicked();
  FReply OnStopClicked();
  FReply OnPreviousClicked();
  FReply OnNextClicked();

  SHUDWidget* HUDWidget = nullptr;
  /** Weak, so that a level actor destroyed since is never called. */
  TWeakObjectPtr<AActor> SoundChangeActor;
  /** The current track: 0, 1 or 2. */
  int32 TrackIndex = 0;
  TSharedPtr<SButton> Backdrop;
  TSharedPtr<SARToolTipButton> PlayButton;
  TSharedPtr<SARToolTipButton> StopButton;
  TSharedPtr<SARToolTipButton> PreviousButton;
  TSharedPtr<SARToolTipButton> NextButton;
  TSharedPtr<SImage> PlayTip;
  TSharedPtr<SImage> StopTip;
  TSharedPtr<SImage> PreviousTip;
  TSharedPtr<SImage> NextTip;

private:
  /** Calls "SoundChange" (Track, bFlag) when the actor is set. */
  void SendSoundChange(int32 Track) const;
  /** Shows play (true) or stop (false) in their shared place. */
  void ShowPlay(bool bShowPlay);
};
