// FSlateNotificationManager: the notifications the program shows in the corner of its window. Each
// added notification is kept, in order, until it has faded out on the application clock, so a test
// can read it and follow its hyperlink.
#pragma once

#include "Widgets/Notifications/SNotificationList.h"

class FSlateNotificationManager
{
public:
  static FSlateNotificationManager& Get();

  /** Shows the notification; returns it so the caller may end it or change its text. */
  TSharedPtr<SNotificationItem> AddNotification(const FNotificationInfo& Info);
  /** The notifications not yet gone, oldest first. */
  TArray<TSharedRef<SNotificationItem>> GetActiveNotifications() const;
  /** Every notification added since the last reset, gone ones included, oldest first. */
  const TArray<TSharedRef<SNotificationItem>>& GetAllNotifications() const { return Notifications; }
  void Reset() { Notifications.Reset(); }

private:
  static double Now();

  TArray<TSharedRef<SNotificationItem>> Notifications;
};
