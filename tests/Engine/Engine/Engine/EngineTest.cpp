// The frame: fixed and variable deltas, and on-screen messages.
#include "EngineTestClasses.h"

#include "Engine/World.h"
#include "GameFramework/GameUserSettings.h"
#include "Engine/GameViewportClient.h"

#include "HAL/IConsoleManager.h"
#include "UObject/Casts.h"

using FEngineTest = FEngineFixture;

// Drives the engine with chosen frame times and looks at what actors, messages, settings and the
// console make of them. Each test changes the engine through its public calls and reads the result
// back from the object concerned.
TEST_F(FEngineTest, FixedFrameRateMakesEveryDeltaOneSixtieth)
{
  AOrderActor* Actor = Cast<AOrderActor>(FindActor("First"));
  ASSERT_NE(Actor, nullptr);
  GEngine->FixedFrameRate = 60.0f;
  GEngine->bUseFixedFrameRate = true;
  // One delta is far above and one far below a sixtieth, yet with the fixed rate on neither may
  // reach the actor.
  for (const float Real : {0.5f, 0.001f, 0.1f})
  {
    GEngine->Tick(Real);
  }
  GEngine->bUseFixedFrameRate = false;
  GEngine->Tick(0.25f);
  // Checked before the indexing below, which would otherwise read past the end of a shorter list.
  ASSERT_EQ(Actor->Deltas.size(), 4u);
  for (int Frame = 0; Frame < 3; ++Frame)
  {
    EXPECT_FLOAT_EQ(Actor->Deltas[Frame], 1.0f / 60.0f);
  }
  EXPECT_FLOAT_EQ(Actor->Deltas[3], 0.25f);
  // World time adds up the deltas handed out, not the real ones: 3 / 60 + 0.25 = 0.3 seconds.
  EXPECT_NEAR(World()->GetTimeSeconds(), 3.0f / 60.0f + 0.25f, 1e-5f);
}

// Key -1 adds a new message each time, while a repeated key replaces the earlier one, so four
// calls leave three messages. Of the two without a key, the newer is listed first.
TEST_F(FEngineTest, OnScreenMessagesKeepKeyTimeColourAndExpire)
{
  GEngine->AddOnScreenDebugMessage(-1, 10.0f, FColor(255, 255, 0), TEXT("first"));
  GEngine->AddOnScreenDebugMessage(-1, 1.0f, FColor(255, 0, 0), TEXT("second"));
  GEngine->AddOnScreenDebugMessage(7, 5.0f, FColor(0, 255, 0), TEXT("keyed"));
  GEngine->AddOnScreenDebugMessage(7, 5.0f, FColor(0, 0, 255), TEXT("keyed again"));

  TArray<FOnScreenMessage> Messages = GEngine->GetOnScreenMessages();
  ASSERT_EQ(Messages.Num(), 3);
  EXPECT_EQ(Messages[0].Text, FString(TEXT("second")));
  EXPECT_EQ(Messages[1].Text, FString(TEXT("first")));
  EXPECT_EQ(Messages[1].DisplayColor, FColor(255, 255, 0));
  EXPECT_FLOAT_EQ(Messages[1].TimeToDisplay, 10.0f);
  EXPECT_EQ(Messages[2].Key, 7);
  EXPECT_EQ(Messages[2].Text, FString(TEXT("keyed again")));

  // Two seconds use up the 1 second of "second". The others had 10 and 5 seconds and remain.
  GEngine->Tick(2.0f);
  Messages = GEngine->GetOnScreenMessages();
  ASSERT_EQ(Messages.Num(), 2);
  EXPECT_EQ(Messages[0].Text, FString(TEXT("first")));
  EXPECT_TRUE(GEngine->AreOnScreenDebugMessagesEnabled());
}

TEST_F(FEngineTest, ApplyingAResolutionResizesTheViewport)
{
  UGameUserSettings* Settings = GEngine->GetGameUserSettings();
  Settings->SetScreenResolution(FIntPoint(1920, 1080));
  Settings->SetFullscreenMode(EWindowMode::Fullscreen);
  // The new resolution is only pending until ApplySettings, so the getter still gives the old one.
  EXPECT_EQ(Settings->GetScreenResolution(), FIntPoint(1280, 720));
  Settings->ApplySettings(false);
  EXPECT_EQ(Settings->GetScreenResolution(), FIntPoint(1920, 1080));
  EXPECT_EQ(Settings->GetFullscreenMode(), EWindowMode::Fullscreen);
  FVector2D Size;
  GEngine->GameViewport->GetViewportSize(Size);
  EXPECT_EQ(Size.X, 1920.0f);

  // A width of 0 is no usable size. The request is dropped whole, so the valid height of 600 isn't
  // taken either.
  Settings->RequestResolutionChange(0, 600, EWindowMode::Windowed);
  EXPECT_EQ(Settings->GetScreenResolution(), FIntPoint(1920, 1080));
}

TEST_F(FEngineTest, ConsoleCommandsReachTheConsole)
{
  // The console manager is shared by the process, so lines from earlier commands would spoil the
  // count of 1.
  IConsoleManager::Get().ClearExecutedCommands();
  World()->GetFirstPlayerController()->ConsoleCommand(TEXT("r.ScreenPercentage 80"), true);
  const TArray<FString> Lines = IConsoleManager::Get().GetExecutedCommands();
  ASSERT_EQ(Lines.Num(), 1);
  EXPECT_EQ(Lines[0], FString(TEXT("r.ScreenPercentage 80")));
}
