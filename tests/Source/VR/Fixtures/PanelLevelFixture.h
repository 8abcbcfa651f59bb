// The game on a test level for the editor box's panels: the demo content (its style and scene
// actor) with the panel content over it, a floor and a grey box whose material carries "sel",
// "BaseColor" and the five scalar parameters. Script functions of the test content record their
// calls ("PanelTest.Record").
#pragma once

#include "Containers/String.h"
#include "Templates/UniquePtr.h"

#include "Fixtures/GameContentFixture.h"

#include <string>
#include <vector>

class AActor;
class AVRPlayerController;
class SEditorBox;
class SHUDWidget;
class UMaterialInstanceDynamic;
class UWorld;
class FSlateTestDriver;

/** One recorded script call: the actor's name, the function's and its int32 parameter (0 without). */
struct FPanelScriptCall
{
  std::string Actor;
  std::string Function;
  int32 Value = 0;
  bool operator==(const FPanelScriptCall& Other) const = default;
};

class FPanelLevelFixture : public FGameContentFixture
{
protected:
  void SetUp() override;
  void TearDown() override;

  /** The level the game opens ("/Game/Maps/PanelRoom" has the recording day-and-weather actor). */
  virtual FString Level() const { return TEXT("/Game/Maps/PanelRoom"); }
  static constexpr int32 ViewWidth = 1000;
  static constexpr int32 ViewHeight = 1120;

  UWorld* World() const;
  void Tick(int32 Frames = 1);
  SHUDWidget& HUD() const;
  SEditorBox& Editor() const;
  /** The record of the box's one slot and its instance. */
  int32 BoxRecord() const;
  UMaterialInstanceDynamic* BoxInstance() const;
  /** A new instance of a material of the content ("/Game/Materials/<Name>"). */
  UMaterialInstanceDynamic* NewInstance(const TCHAR* MaterialName) const;
  /** Spawns a light rig of the content's "Rigs" (every function) or "PlainRigs" (no "PlayRotaFun"). */
  AActor* SpawnRig(bool bPlain) const;

  TUniquePtr<FSlateTestDriver> Driver;
  AVRPlayerController* Controller = nullptr;
  std::vector<FPanelScriptCall> Calls;
};
