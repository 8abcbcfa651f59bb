// The game viewport's widgets over a running game, the input they leave to the game, and the order
// of one frame.
#include "EngineTestClasses.h"

#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/GameUserSettings.h"
#include "SlateTestDriver.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

#include "Async/TaskGraph.h"
#include "Templates/UniquePtr.h"
#include "UObject/Casts.h"

#include <string>
#include <vector>

namespace
{
/** An engine started with a user interface application (made by the driver first). */
class FGameViewportTest : public FEngineFixture
{
protected:
  void SetUp() override
  {
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1280.0f, 720.0f));
    FEngineFixture::SetUp();
  }

  void TearDown() override
  {
    FEngineFixture::TearDown();
    Driver.Reset();
  }

  UGameViewportClient* Viewport() const { return GEngine->GameViewport; }
  ATestPawn* Pawn() const { return Cast<ATestPawn>(World()->GetFirstPlayerController()->GetPawn()); }

  /** A panel with one 200x50 button at its top-left corner; the rest of it is empty space. */
  TSharedRef<SWidget> MakePanel(int32& Clicks) const
  {
    return SNew(SOverlay) +
           SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)
               [SNew(SBox).WidthOverride(200.0f).HeightOverride(50.0f)
                    [SNew(SButton).OnClicked(FOnClicked::CreateLambda([&Clicks]() {
                      ++Clicks;
                      return FReply::Handled();
                    }))]];
  }

  TUniquePtr<FSlateTestDriver> Driver;
};
}  // namespace

TEST_F(FGameViewportTest, TheViewportWindowIsTheActiveWindowOfTheViewportsSize)
{
  const TSharedPtr<SWindow> Window = Viewport()->GetWindow();
  ASSERT_TRUE(Window.IsValid());
  EXPECT_EQ(FSlateApplication::Get().GetActiveTopLevelWindow(), Window);
  EXPECT_EQ(Window->GetClientSizeInScreen(), FVector2D(1280.0f, 720.0f));

  UGameUserSettings* Settings = GEngine->GetGameUserSettings();
  Settings->SetScreenResolution(FIntPoint(1920, 1080));
  Settings->ApplySettings(false);
  EXPECT_EQ(Window->GetClientSizeInScreen(), FVector2D(1920.0f, 1080.0f));

  GEngine->Shutdown();
  EXPECT_FALSE(Viewport()->GetWindow().IsValid());
  EXPECT_FALSE(FSlateApplication::Get().GetTopLevelWindows().Contains(Window.ToSharedRef()));
}

TEST_F(FGameViewportTest, WidgetsTakeTheirClicksAndEmptySpaceGoesToTheGame)
{
  int32 Clicks = 0;
  const TSharedRef<SWidget> Panel = MakePanel(Clicks);
  Viewport()->AddViewportWidgetContent(Panel);
  GEngine->Tick(1.0f / 60.0f);

  const TSharedPtr<SButton> Button = Driver->Find<SButton>();
  ASSERT_TRUE(Button.IsValid());
  EXPECT_TRUE(Driver->IsShown(*Button));
  EXPECT_TRUE(Driver->Click(*Button));
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_EQ(Clicks, 1);
  // The click the button took never reaches the game.
  EXPECT_EQ(Pawn()->LeftMouseReleases, 0);

  EXPECT_TRUE(Driver->ClickAt(FVector2D(640.0f, 400.0f)));
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Pawn()->LeftMouseReleases, 1);
  float X = 0.0f;
  float Y = 0.0f;
  ASSERT_TRUE(World()->GetFirstPlayerController()->GetMousePosition(X, Y));
  EXPECT_EQ(X, 640.0f);
  EXPECT_EQ(Y, 400.0f);
}

TEST_F(FGameViewportTest, UnhandledMovesWheelAndKeysBecomeGameInput)
{
  APlayerController* Controller = World()->GetFirstPlayerController();
  Driver->MoveMouseTo(FVector2D(100.0f, 100.0f));
  GEngine->Tick(1.0f / 60.0f);
  const float YawBefore = Controller->GetControlRotation().Yaw;
  Driver->MoveMouseTo(FVector2D(104.0f, 90.0f));
  GEngine->Tick(1.0f / 60.0f);
  // "Turn" maps MouseX: four pixels to the right.
  EXPECT_FLOAT_EQ(Controller->GetControlRotation().Yaw - YawBefore, 4.0f * Controller->InputYawScale);

  EXPECT_TRUE(Driver->KeyDown(EKeys::SpaceBar));
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_EQ(Pawn()->Jumps, 1);
  EXPECT_TRUE(Controller->IsInputKeyDown(EKeys::SpaceBar));
  EXPECT_TRUE(Driver->KeyUp(EKeys::SpaceBar));
  EXPECT_FALSE(Controller->IsInputKeyDown(EKeys::SpaceBar));

  EXPECT_TRUE(Driver->ScrollWheel(FVector2D(104.0f, 90.0f), 1.0f));
  // Leaving the viewport leaves no mouse position to pick at.
  Driver->MoveMouseTo(FVector2D(2000.0f, 90.0f));
  float X = 0.0f;
  float Y = 0.0f;
  EXPECT_FALSE(Controller->GetMousePosition(X, Y));
}

// With the cursor shown a pointer move over the scene only points; a drag with a button held
// over the scene turns the view; a press on a widget drags nothing.
TEST_F(FGameViewportTest, WithTheCursorShownOnlyADragOverTheSceneTurns)
{
  int32 Clicks = 0;
  const TSharedRef<SWidget> Panel = MakePanel(Clicks);
  Viewport()->AddViewportWidgetContent(Panel);
  APlayerController* Controller = World()->GetFirstPlayerController();
  Controller->bShowMouseCursor = true;
  auto TurnOf = [this, Controller](const FVector2D& From, const FVector2D& To, bool bHold, const FVector2D& PressAt) {
    Driver->MoveMouseTo(From);
    if (bHold)
    {
      Driver->MouseDown(PressAt);
    }
    GEngine->Tick(1.0f / 60.0f);
    const float Before = Controller->GetControlRotation().Yaw;
    Driver->MoveMouseTo(To);
    GEngine->Tick(1.0f / 60.0f);
    if (bHold)
    {
      Driver->MouseUp(To);
    }
    return Controller->GetControlRotation().Yaw - Before;
  };
  EXPECT_FLOAT_EQ(TurnOf(FVector2D(600, 300), FVector2D(610, 300), false, FVector2D()), 0.0f);
  EXPECT_FLOAT_EQ(TurnOf(FVector2D(600, 300), FVector2D(610, 300), true, FVector2D(600, 300)), 10.0f * Controller->InputYawScale);
  EXPECT_FLOAT_EQ(TurnOf(FVector2D(50, 20), FVector2D(60, 20), true, FVector2D(50, 20)), 0.0f);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(FGameViewportTest, ContentIsHeldWeaklyAndRemovable)
{
  TSharedPtr<SWidget> Label = SNew(STextBlock).Text(FText::FromString(TEXT("HUD")));
  int32 Clicks = 0;
  const TSharedRef<SWidget> Panel = MakePanel(Clicks);
  Viewport()->AddViewportWidgetContent(Label.ToSharedRef(), 1);
  Viewport()->AddViewportWidgetContent(Panel, 0);
  GEngine->Tick(1.0f / 60.0f);
  ASSERT_TRUE(Driver->FindWidgetByText(TEXT("HUD")).IsValid());
  EXPECT_TRUE(Driver->Find<SButton>().IsValid());

  // The owner lets go of the label: the viewport shows it no more, and did not keep it alive.
  const TWeakPtr<SWidget> WeakLabel = Label;
  Label.Reset();
  EXPECT_FALSE(WeakLabel.IsValid());
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_FALSE(Driver->FindWidgetByText(TEXT("HUD")).IsValid());
  EXPECT_TRUE(Driver->Find<SButton>().IsValid());

  Viewport()->RemoveViewportWidgetContent(Panel);
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_FALSE(Driver->Find<SButton>().IsValid());
  // Clicks where the button was now go to the game.
  Driver->ClickAt(FVector2D(10.0f, 10.0f));
  GEngine->Tick(1.0f / 60.0f);
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(Pawn()->LeftMouseReleases, 1);

  Viewport()->AddViewportWidgetContent(Panel);
  Viewport()->RemoveAllViewportWidgets();
  EXPECT_FALSE(Driver->Find<SButton>().IsValid());
}

TEST_F(FGameViewportTest, AFrameRunsTasksThenTheWorldThenTheUserInterfaceThenTheRender)
{
  // The order is the frame's own, not the order in which the stages were set up: the render stage
  // set before the engine starts (and so before the user interface ticks) or after it.
  for (const bool bRenderSetFirst : {true, false})
  {
    SCOPED_TRACE(bRenderSetFirst ? "render stage set before the start" : "render stage set after the start");
    std::vector<std::string> Order;
    GEngine->Shutdown();
    GEngine->SetRenderStage(nullptr);
    AOrderActor* Actor = nullptr;
    const auto Render = [&Order, &Actor](float) { Order.push_back("render:" + std::to_string(Actor->Deltas.size())); };
    if (bRenderSetFirst)
    {
      GEngine->SetRenderStage(Render);
    }
    ASSERT_TRUE(GEngine->Start(1280, 720));
    if (!bRenderSetFirst)
    {
      GEngine->SetRenderStage(Render);
    }
    Actor = Cast<AOrderActor>(FindActor("First"));
    ASSERT_NE(Actor, nullptr);
    AsyncTask(ENamedThreads::GameThread, [&Order, Actor]() { Order.push_back("task:" + std::to_string(Actor->Deltas.size())); });

    const TSharedRef<SWidget> Label = SNew(STextBlock).Text(FText::FromString(TEXT("HUD")));
    Label->RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateLambda([&Order, Actor](double, float) {
      Order.push_back("timer:" + std::to_string(Actor->Deltas.size()));
      return EActiveTimerReturnType::Stop;
    }));
    Viewport()->AddViewportWidgetContent(Label);

    const double SlateTimeBefore = FSlateApplication::Get().GetCurrentTime();
    GEngine->Tick(1.0f / 60.0f);
    EXPECT_EQ(Order, (std::vector<std::string>{"task:0", "timer:1", "render:1"}));
    EXPECT_NEAR(FSlateApplication::Get().GetCurrentTime() - SlateTimeBefore, 1.0 / 60.0, 1e-6);
    Viewport()->RemoveAllViewportWidgets();
    GEngine->SetRenderStage(nullptr);
  }
}
