/*
 * Keeps added notifications in one list and filters them by age when read; gone items stay listed
 * until Reset, and adding and reading share one clock.
 */
#include "Framework/Notifications/NotificationManager.h"

bool SNotificationItem::IsGone(double Now) const
{
  if (ExpiredAt.IsSet())
  {
    return Now >= ExpiredAt.GetValue() + Info.FadeOutDuration;
  }
  // With no explicit expiry only fire-and-forget items go: shown at 10, with fades of 0.5 and 1
  // around 5 seconds, one is gone at 16.5.
  return Info.bFireAndForget && Now >= ShownAt + Info.FadeInDuration + Info.ExpireDuration + Info.FadeOutDuration;
}

FSlateNotificationManager& FSlateNotificationManager::Get()
{
  static FSlateNotificationManager Manager;
  return Manager;
}

double FSlateNotificationManager::Now()
{
  return FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetCurrentTime() : 0.0;
}

TSharedPtr<SNotificationItem> FSlateNotificationManager::AddNotification(const FNotificationInfo& Info)
{
  const TSharedRef<SNotificationItem> Item = MakeShared<SNotificationItem>(Info, Now());
  Notifications.Add(Item);
  return Item;
}

TArray<TSharedRef<SNotificationItem>> FSlateNotificationManager::GetActiveNotifications() const
{
  TArray<TSharedRef<SNotificationItem>> Active;
  const double Time = Now();
  for (const TSharedRef<SNotificationItem>& Item : Notifications)
  {
    if (!Item->IsGone(Time))
    {
      Active.Add(Item);
    }
  }
  return Active;
}
