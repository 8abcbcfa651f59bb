// The browser panel keeps its address, shows it and reports each load.
#include "SWebBrowser.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
// A load finishes within the call that starts it, so the tests read the address, the loaded state
// and the events straight afterwards without advancing time. The first test drives LoadURL inside
// a window; the second passes the address at construction and needs no driver.
TEST(SWebBrowserTest, KeepsTheAddressItLoadsShowsItAndReportsTheLoad)
{
  FSlateTestDriver Driver{FVector2D(800.0f, 600.0f)};
  TArray<FString> Events;
  TSharedPtr<SWebBrowser> Browser;
  Driver.SetContent(SAssignNew(Browser, SWebBrowser)
                        .ShowControls(false)
                        .SupportsTransparency(false)
                        .ViewportSize(FVector2D(450.0f, 220.0f))
                        .OnUrlChanged_Lambda([&Events](const FText& Url) { Events.Add(TEXT("url ") + Url.ToString()); })
                        .OnLoadCompleted_Lambda([&Events] { Events.Add(TEXT("loaded")); }));
  // Building the panel without an address neither loads nor fires a callback.
  EXPECT_EQ(Browser->GetUrl(), TEXT(""));
  EXPECT_FALSE(Browser->IsLoaded());
  EXPECT_EQ(Events.Num(), 0);

  const FString Address = TEXT("http://127.0.0.1:8080/pano.html?aid=7");
  Browser->LoadURL(Address);
  EXPECT_EQ(Browser->GetUrl(), Address);
  EXPECT_TRUE(Browser->IsLoaded());
  // Stops before the indexed reads below, which also fix the order: the address change is reported
  // before the completed load.
  ASSERT_EQ(Events.Num(), 2);
  EXPECT_EQ(Events[0], TEXT("url ") + Address);
  EXPECT_EQ(Events[1], TEXT("loaded"));

  Driver.Paint();
  // The address is drawn as text, so it can be found both in the painted output and in the widget
  // tree.
  EXPECT_EQ(Driver.FindPaintedText(Address).Num(), 1);
  const TSharedPtr<SWidget> Page = Driver.FindWidgetByText(Address);
  ASSERT_TRUE(Page.IsValid());
}

TEST(SWebBrowserTest, AnInitialAddressIsLoadedAtOnceAndAnEmptyOneLoadsNothing)
{
  const TSharedRef<SWebBrowser> Loaded = SNew(SWebBrowser).InitialURL(TEXT("http://127.0.0.1/a"));
  EXPECT_EQ(Loaded->GetUrl(), TEXT("http://127.0.0.1/a"));
  EXPECT_TRUE(Loaded->IsLoaded());

  const TSharedRef<SWebBrowser> Empty = SNew(SWebBrowser).InitialURL(FString());
  EXPECT_FALSE(Empty->IsLoaded());
  EXPECT_EQ(Empty->GetUrl(), TEXT(""));
}
}  // namespace
