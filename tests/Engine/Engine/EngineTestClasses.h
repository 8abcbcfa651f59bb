// Classes the engine tests play with: actors that log their begin and end of play, a game mode
// with its own controller, pawn and HUD, and the fixture that starts an engine on the test content.
#pragma once

#include "Components/InputComponent.h"
#include "Engine/Engine.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/HUD.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/** "BeginPlay:<name>" and "EndPlay:<name>" in the order they happened. */
std::vector<std::string>& PlayLog();

class AOrderActor : public AActor
{
  GENERATED_BODY(AOrderActor, AActor)
public:
  AOrderActor();
  void BeginPlay() override;
  void EndPlay(const EEndPlayReason::Type Reason) override;
  void Tick(float DeltaSeconds) override;
  std::vector<float> Deltas;
};

class ATestPlayerController : public APlayerController
{
  GENERATED_BODY(ATestPlayerController, APlayerController)
public:
  void BeginPlay() override;
};

class ATestHUD : public AHUD
{
  GENERATED_BODY(ATestHUD, AHUD)
public:
  void BeginPlay() override;
};

class ATestPawn : public APawn
{
  GENERATED_BODY(ATestPawn, APawn)
public:
  void BeginPlay() override;
  void SetupPlayerInputComponent(UInputComponent* Input) override;
  void OnJump() { ++Jumps; }
  void OnEscapeReleased() { ++Escapes; }
  void OnLeftMouseReleased() { ++LeftMouseReleases; }
  void MoveForward(float Value) { ForwardValues.push_back(Value); }
  void Turn(float Value) { AddControllerYawInput(Value); }
  int Jumps = 0;
  int Escapes = 0;
  int LeftMouseReleases = 0;
  std::vector<float> ForwardValues;
};

class ATestGameMode : public AGameMode
{
  GENERATED_BODY(ATestGameMode, AGameMode)
public:
  ATestGameMode();
  void BeginPlay() override;
};

/** An engine started on the test content's start level. */
class FEngineFixture : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;
  UWorld* World() const { return GEngine->GetGameWorld(); }
  AActor* FindActor(const char* Name) const;
};
