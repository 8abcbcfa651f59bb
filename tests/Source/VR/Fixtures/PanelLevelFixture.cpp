// The panel test level: engine, test driver and the recording script handler.
#include "Fixtures/PanelLevelFixture.h"
#include "Fixtures/GameContentFixture.h"

#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Script/ScriptRegistry.h"
#include "SlateTestDriver.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"

#include "GameStatics.h"
#include "SHUDWidget.h"
#include "VRPlayerController.h"

#include <filesystem>

void FPanelLevelFixture::SetUp()
{
  // The base points the program at an empty folder. Everything the engine reads must then be in
  // place before Start.
  FGameContentFixture::SetUp();
  CopyDemoContent();
  // The panel content is copied second, so its files win over demo files of the same name.
  std::filesystem::copy(std::filesystem::path(VR_DEMO_CONTENT) / "../tests/Source/VR/PanelContent", ContentDir,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  // A returning user: the first run's help overlay would lie over the panels.
  std::string Settings = ReadContentFile("Config/vr_setting.data");
  // The match is on the exact text, spacing included. If the settings word it differently, the
  // file stays as it is.
  const std::string Shown = "\"HideHelp\": false";
  if (const size_t At = Settings.find(Shown); At != std::string::npos)
  {
    Settings.replace(At, Shown.size(), "\"HideHelp\": true");
    WriteContentFile("Config/vr_setting.data", Settings);
  }
  // Level() is virtual, so a derived suite can open another map without repeating this setup.
  WriteContentFile("ProjectSettings.json", "{ \"GameDefaultMap\": \"" + ToUtf8(Level()) +
                                               "\", \"GlobalDefaultGameMode\": \"/Script/VR.VRGameMode\", "
                                               "\"DefaultPawnClass\": \"/Script/VR.VRCharacter\" }");
  // Registering before Start means that calls made while the level begins are recorded too. The
  // handler captures this fixture, so TearDown has to unregister it before the fixture goes away.
  FScriptRegistry::Get().RegisterHandler(FName(TEXT("PanelTest.Record")), [this](const FScriptCall& Call) {
    Calls.push_back({ToUtf8(Call.Self->GetName()), ToUtf8(Call.Function->GetName()),
                     Call.NumParams() > 0 ? Call.GetParam<int32>(0) : 0});
  });
  Driver = MakeUnique<FSlateTestDriver>(FVector2D(ViewWidth, ViewHeight));
  GEngine = NewObject<UEngine>();
  ASSERT_TRUE(GEngine->Start(ViewWidth, ViewHeight));
  // The controller and its HUD are looked up only after two frames have run.
  Tick(2);
  Controller = Cast<AVRPlayerController>(World()->GetFirstPlayerController());
  ASSERT_NE(Controller, nullptr);
  ASSERT_TRUE(Controller->HUDWidget.IsValid());
  // BoxInstance indexes the records without a check, so a missing box (-1) has to stop the setup
  // here.
  ASSERT_GE(BoxRecord(), 0);
}

void FPanelLevelFixture::TearDown()
{
  // The engine goes first, while the driver, the script handler and the content folder it was
  // started with still exist. The base removes the folder last.
  DestroyTestEngine();
  Driver.Reset();
  FScriptRegistry::Get().UnregisterHandler(FName(TEXT("PanelTest.Record")));
  FGameContentFixture::TearDown();
}

UWorld* FPanelLevelFixture::World() const
{
  return GEngine->GetGameWorld();
}

void FPanelLevelFixture::Tick(int32 Frames)
{
  for (int32 Index = 0; Index < Frames; ++Index)
  {
    GEngine->Tick(1.0f / 60.0f);
  }
}

SHUDWidget& FPanelLevelFixture::HUD() const
{
  return *Controller->HUDWidget;
}

SEditorBox& FPanelLevelFixture::Editor() const
{
  return *HUD().EditorBox;
}

int32 FPanelLevelFixture::BoxRecord() const
{
  return FindMaterialRecord(TEXT("Box"), 0);
}

UMaterialInstanceDynamic* FPanelLevelFixture::BoxInstance() const
{
  // The index is looked up on each call, so a rebuilt record list does not leave a stale one
  // behind.
  return GMaterialRecords[BoxRecord()].MaterialInstance;
}

UMaterialInstanceDynamic* FPanelLevelFixture::NewInstance(const TCHAR* MaterialName) const
{
  // An object path repeats the asset's name: MI_Floor gives /Game/Materials/MI_Floor.MI_Floor.
  const FString Path = FString::Printf(TEXT("/Game/Materials/%s.%s"), MaterialName, MaterialName);
  UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, *Path);
  EXPECT_NE(Material, nullptr) << ToUtf8(Path);
  return UMaterialInstanceDynamic::Create(Material, nullptr);
}

AActor* FPanelLevelFixture::SpawnRig(bool bPlain) const
{
  // The suffix _C names the class a Blueprint generates, not the Blueprint asset. The two rigs'
  // names also differ in letter case.
  UClass* RigClass = bPlain ? LoadClass<AActor>(nullptr, TEXT("/Game/Blueprints/PlainRigs/edu_LIGHT.edu_LIGHT_C"))
                            : LoadClass<AActor>(nullptr, TEXT("/Game/Blueprints/Rigs/EDU_light.EDU_light_C"));
  EXPECT_NE(RigClass, nullptr);
  return RigClass ? World()->SpawnActor(RigClass) : nullptr;
}
