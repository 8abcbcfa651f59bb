// FNotificationInfo: what a notification shows (a text, an optional hyperlink with its own text and
// delegate) and how long it stays. SNotificationItem is one notification the manager holds.
#pragma once

#include "SlateCore.h"

struct FNotificationInfo
{
  explicit FNotificationInfo(const FText& InText) : Text(InText) {}

  FText Text;
  /** Run when the user follows the hyperlink; no hyperlink is shown while unbound. */
  FSimpleDelegate Hyperlink;
  TAttribute<FText> HyperlinkText;
  /** Seconds a fire-and-forget notification stays before it fades out. */
  float ExpireDuration = 1.0f;
  float FadeInDuration = 0.5f;
  float FadeOutDuration = 2.0f;
  /** Expires by itself; otherwise the caller ends it with ExpireAndFadeout. */
  bool bFireAndForget = true;
  bool bUseSuccessFailIcons = true;
  bool bUseLargeFont = true;
};

class SNotificationItem
{
public:
  SNotificationItem(const FNotificationInfo& InInfo, double InShownAt) : Info(InInfo), ShownAt(InShownAt) {}

  const FNotificationInfo& GetInfo() const { return Info; }
  const FText& GetText() const { return Info.Text; }
  FText GetHyperlinkText() const { return Info.HyperlinkText.Get(); }
  bool HasHyperlink() const { return Info.Hyperlink.IsBound(); }
  /** Follows the hyperlink as a click on it does; false when there is none. */
  bool ExecuteHyperlink() const { return Info.Hyperlink.ExecuteIfBound(); }
  void SetText(const FText& InText) { Info.Text = InText; }

  /** Starts the fade-out now. */
  void ExpireAndFadeout(double Now) { ExpiredAt = Now; }
  /** Gone: faded out after expiring (by itself or by ExpireAndFadeout). */
  bool IsGone(double Now) const;

private:
  FNotificationInfo Info;
  double ShownAt = 0.0;
  TOptional<double> ExpiredAt;
};
