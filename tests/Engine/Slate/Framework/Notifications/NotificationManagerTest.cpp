// Notifications: recorded while shown, gone after their time, and their hyperlink runs its delegate.
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
TEST(NotificationManagerTest, AFireAndForgetNotificationIsKeptUntilItFadesAndItsHyperlinkRunsItsDelegate)
{
  FSlateTestDriver Driver;
  FSlateNotificationManager& Manager = FSlateNotificationManager::Get();
  // The manager is a singleton, so records from other tests would spoil the counts. It is reset
  // here and again at the end.
  Manager.Reset();
  FString Explored;
  const FString Path(u"/tmp/shots/HighresScreenshot00001.png");
  FNotificationInfo Info(FText::FromString(u"High resolution screenshot saved as"));
  Info.bFireAndForget = true;
  Info.ExpireDuration = 5.0f;
  Info.bUseSuccessFailIcons = false;
  Info.bUseLargeFont = false;
  Info.HyperlinkText = FText::FromString(Path);
  // Explored is captured by reference and must outlive the delegate's use, while Path is copied.
  // The assignment proves that the delegate really ran.
  Info.Hyperlink = FSimpleDelegate::CreateLambda([&Explored, Path] { Explored = Path; });
  Manager.AddNotification(Info);
  Manager.AddNotification(FNotificationInfo(FText::FromString(u"plain")));

  // The items come in the order they were added. Keeping shared references lets the test use them
  // whatever the manager does with its own list.
  const TArray<TSharedRef<SNotificationItem>> Shown = Manager.GetActiveNotifications();
  ASSERT_EQ(Shown.Num(), 2);
  EXPECT_EQ(Shown[0]->GetText().ToString(), FString(u"High resolution screenshot saved as"));
  EXPECT_EQ(Shown[0]->GetHyperlinkText().ToString(), Path);
  EXPECT_TRUE(Shown[0]->ExecuteHyperlink());
  EXPECT_EQ(Explored, Path);
  EXPECT_FALSE(Shown[1]->HasHyperlink());
  // Without a hyperlink the call must do nothing and report false.
  EXPECT_FALSE(Shown[1]->ExecuteHyperlink());

  // 4 s is past the plain notification's time but short of the 5 s set above; the next step
  // reaches 8 s and ends both.
  Driver.AdvanceTime(4.0);
  EXPECT_EQ(Manager.GetActiveNotifications().Num(), 1) << "the plain one (1 s) has faded, the 5 s one stays";
  Driver.AdvanceTime(4.0);
  EXPECT_EQ(Manager.GetActiveNotifications().Num(), 0);
  EXPECT_EQ(Manager.GetAllNotifications().Num(), 2) << "the record keeps them";
  Manager.Reset();
}

TEST(NotificationManagerTest, ANotificationThatIsNotFireAndForgetStaysUntilEnded)
{
  FSlateTestDriver Driver;
  FSlateNotificationManager& Manager = FSlateNotificationManager::Get();
  Manager.Reset();
  FNotificationInfo Info(FText::FromString(u"waiting"));
  Info.bFireAndForget = false;
  const TSharedPtr<SNotificationItem> Item = Manager.AddNotification(Info);
  // Sixty seconds are far beyond the 1 s after which a default notification goes, so only the
  // false flag keeps this one.
  Driver.AdvanceTime(60.0, 0.5f);
  EXPECT_EQ(Manager.GetActiveNotifications().Num(), 1);
  // The fade is counted from the driver's clock, and 2.5 s later it must be over.
  Item->ExpireAndFadeout(Driver.GetCurrentTime());
  Driver.AdvanceTime(2.5, 0.5f);
  EXPECT_EQ(Manager.GetActiveNotifications().Num(), 0);
  Manager.Reset();
}
}  // namespace
