// The snapshot suites' level: the program on a copy of the demo content whose player is the
// walk-through character, in the level "Level_House" (snapshot folder "House/SnapshotImg") of
// coloured boxes around the start, with a scene actor that records its "C++Reference" calls.
#pragma once

#include "ASnapshotManager.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "Fixtures/SceneReferenceCall.h"
#include "GameStatics.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "NewVRCharacter.h"
#include "ParamJson.h"
#include "SASceneTagBoxItemWidget.h"
#include "SASceneTagBoxWidget.h"
#include "SDialogWidget.h"
#include "SHUDWidget.h"
#include "SParamAdjust.h"
#include "SScenesTagWidget.h"
#include "SceneReferenceParams.h"
#include "Script/ScriptRegistry.h"
#include "LogCapture.h"
#include "SlateTestDriver.h"
#include "VRPlayerController.h"
#include "VRSettings.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace SnapshotTest
{
/** Every "C++Reference" call of the level's scene actor. */
inline std::vector<FSceneReferenceParams> GCalls;

// Registration runs in the constructor, so the inline object below does it during static
// initialisation, before a test body starts. Being inline, that object exists once per program
// even when several suites include this header.
struct FRecordingHandler
{
  FRecordingHandler()
  {
    // The name must equal the "Handler" string in SceneBlueprint; that string is the only link
    // between the scene actor's function and GCalls.
    FScriptRegistry::Get().RegisterHandler(FName(TEXT("Test.SnapshotSceneReference")), [](const FScriptCall& Call) {
      GCalls.push_back(SceneReferenceParamsOf(Call));
    });
  }
};
inline const FRecordingHandler GRecordingHandler;

/** The warnings of the snapshot code (LogTemp). */
class FTempLog : public FLogCapture
{
public:
  FTempLog() : FLogCapture("LogTemp") {}
};

// The eleven float parameters are declared here by name. A test that looks at a recorded call
// reads them back as FSceneReferenceParams, so renaming one here would break that link.
inline const char* const SceneBlueprint = R"({"Kind": "Blueprint", "ParentClass": "/Script/Engine.Actor",
  "Functions": [ { "Name": "C++Reference", "Handler": "Test.SnapshotSceneReference",
    "Parameters": [ { "Name": "ThinClouds", "Type": "float" }, { "Name": "CloudsLight", "Type": "float" },
                    { "Name": "SkyGlobal_R", "Type": "float" }, { "Name": "SkyGlobal_G", "Type": "float" },
                    { "Name": "SkyGlobal_B", "Type": "float" }, { "Name": "SkyGlobal_A", "Type": "float" },
                    { "Name": "Saturation", "Type": "float" }, { "Name": "Contrast", "Type": "float" },
                    { "Name": "Exposure", "Type": "float" }, { "Name": "Vignette", "Type": "float" },
                    { "Name": "HBAO", "Type": "float" } ] } ] })";

/** A box actor (400 units a side, or the floor) in a plain colour. */
inline std::string BoxActor(const std::string& Name, int X, int Y, const std::string& Material, int Z = 0,
                            const std::string& Mesh = "SM_SnapBox")
{
  // The arguments are pasted into the JSON without escaping, so they must not hold quotes or
  // backslashes.
  return R"({ "Class": "/Script/Engine.StaticMeshActor", "Name": ")" + Name + R"(", "Location": [)" + std::to_string(X) +
         ", " + std::to_string(Y) + ", " + std::to_string(Z) + R"(],
      "Components": [ { "Name": "StaticMeshComponent0", "StaticMesh": "/Game/Meshes/)" + Mesh + R"(",
                        "Materials": ["/Game/Materials/)" + Material + R"("] } ] })";
}

// SetUp only writes content files and sets globals; the program itself starts in StartLevel. A
// test can therefore change the content between the two, for example by writing a list file that
// cannot be parsed, and call OpenPanel afterwards.
class FSnapshotLevelTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    // The snapshots' time stamps are local time.
    setenv("TZ", "UTC", 1);
    // The C library may keep the zone it read earlier, so the changed TZ is made to count here,
    // before a time stamp is taken.
    tzset();
    FGameContentFixture::SetUp();
    // The copy comes before the writes below, so that files of this suite replace demo files of
    // the same name.
    CopyDemoContent();
    WriteContentFile("Blueprints/BP_SnapshotScene.json", SceneBlueprint);
    // The coloured instances below override "BaseColor" of this material, so the parameter must
    // keep its name in both places.
    WriteContentFile("Materials/M_SnapSurface.json",
                     R"({ "Kind": "Material", "ScalarParameters": { "sel": 0.0 }, "VectorParameters": { "BaseColor": [1, 1, 1, 1] } })");
    const char* const Colours[][2] = {{"MI_SnapRed", "1, 0, 0"}, {"MI_SnapGreen", "0, 1, 0"}, {"MI_SnapBlue", "0, 0, 1"},
                                         {"MI_SnapGrey", "0.3, 0.3, 0.3"}};
    // Each pair is an asset name and its colour; the loop appends the fourth component, so "1, 0,
    // 0" is written as [1, 0, 0, 1].
    for (const auto& Colour : Colours)
    {
      WriteContentFile(std::string("Materials/") + Colour[0] + ".json",
                       std::string(R"({ "Kind": "MaterialInstance", "Parent": "/Game/Materials/M_SnapSurface",
                         "VectorParameters": { "BaseColor": [)") + Colour[1] + ", 1] } }");
    }
    WriteContentFile("Meshes/SM_SnapBox.json",
                     R"({ "Kind": "StaticMesh", "Primitive": "Box", "Size": [400, 400, 400], "Materials": ["/Game/Materials/M_SnapSurface"] })");
    WriteContentFile("Meshes/SM_SnapFloor.json",
                     R"({ "Kind": "StaticMesh", "Primitive": "Box", "Size": [6000, 6000, 20], "Materials": ["/Game/Materials/M_SnapSurface"] })");
    // The boxes stand 800 units from the origin on +X (red), +Y (green) and -X (blue), so a player
    // at the start sees them at yaw 0, 90 and 180. Nothing stands on -Y. The scene actor comes
    // from the Blueprint written above.
    const std::string Level = R"({"Kind": "Level", "Actors": [ )" + BoxActor("Floor", 0, 0, "MI_SnapGrey", -110, "SM_SnapFloor") + ", " + BoxActor("RedBox", 800, 0, "MI_SnapRed") + ", " +
                              BoxActor("GreenBox", 0, 800, "MI_SnapGreen") + ", " + BoxActor("BlueBox", -800, 0, "MI_SnapBlue") +
                              R"(, { "Class": "/Game/Blueprints/BP_SnapshotScene", "Name": "Scene" } ] })";
    WriteContentFile("Maps/Level_House.json", Level);
    WriteContentFile("Maps/Level_Other.json", R"({"Kind": "Level", "Actors": []})");
    WriteContentFile("webdata/param.json", R"({"url": "", "key": "demo|1|vr", "file_url": ""})");
    SetOpenLevelName("Level_House");
    LoadParamJson();
    // GCalls and the sort flag are globals that outlive a test in the same process, so they are
    // set again for each one.
    GCalls.clear();
    GSnapshotSortReverse = true;
  }

  void TearDown() override
  {
    // The engine goes before the driver that was made ahead of it, and the fixture's own clean-up
    // comes last. Controller and Character must not be used after this call.
    DestroyTestEngine();
    Driver.Reset();
    // The list is global; entries left in it would be visible to the next test.
    GSnapshots.Empty();
    FGameContentFixture::TearDown();
  }

  /** Starts the program and opens the level; the panel is shown as the tool bar shows it. */
  void StartLevel(const std::string& LevelName = "/Game/Maps/Level_House")
  {
    // The driver is created before the engine starts and has the same 1280 x 720 size.
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1280.0f, 720.0f));
    GEngine = NewObject<UEngine>();
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(GEngine->Start(1280, 720));
    GEngine->FixedFrameRate = 60.0f;
    // With a fixed rate a frame counts as 1/60 s however long it really takes, so the timing tests
    // do not depend on the machine's speed.
    GEngine->bUseFixedFrameRate = true;
    Frames(1);
    ASSERT_TRUE(GEngine->LoadMap(FString(LevelName.c_str())));
    Frames(2);
    // The controller, its pawn and the HUD widget must exist by now, which is why frames run after
    // the map is loaded.
    FindLevelObjects();
  }

  // Looks the objects up from the current world. After another level is opened it has to run
  // again, because the raw pointers belong to the world they were taken from.
  void FindLevelObjects()
  {
    // Cast gives null for a missing object as well as for one of another class, so a single check
    // covers both.
    Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
    ASSERT_NE(Controller, nullptr);
    Character = Cast<ANewVRCharacter>(Controller->GetPawn());
    ASSERT_NE(Character, nullptr);
    ASSERT_TRUE(Controller->HUDWidget.IsValid());
    Panel = Controller->HUDWidget->ScenesTagWidget;
    Params = Controller->HUDWidget->ParamAdjustWidget;
    ASSERT_TRUE(Panel.IsValid());
    ASSERT_TRUE(Params.IsValid());
  }

  /** Shows the panel and refreshes it, as the tool bar's snapshot button does. */
  void OpenPanel()
  {
    Panel->SetVisibility(EVisibility::Visible);
    Panel->RefreshSnapshots();
    Frames(1);
  }

  void Frames(int32 Count) const
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      // The step matches FixedFrameRate set in StartLevel.
      GEngine->Tick(1.0f / 60.0f);
    }
  }

  /** Frames until Seconds of the application's clock have passed. */
  void Wait(double Seconds) const
  {
    // The end is fixed on entry and time moves in whole frames, so the wait may run over by up to
    // one frame. Waiting 0.8 s takes about 48 frames.
    const double End = Driver->GetCurrentTime() + Seconds;
    while (Driver->GetCurrentTime() < End)
    {
      Frames(1);
    }
  }

  static std::string Folder() { return "House/SnapshotImg/"; }
  static std::string ListFile() { return Folder() + "SnapshotConfg.json"; }
  // ContentDir is read at the time of the call, so a test that moves the content folder must do so
  // before it builds paths.
  std::string FullPath(const std::string& Relative) const { return (ContentDir / Relative).string(); }

  /** A list entry as the store writes it. */
  std::string Entry(int Id, const std::string& Image, const std::string& Cfg, const std::string& Extra = "") const
  {
    // Extra goes in just before the closing brace and so has to begin with a comma. Image and Cfg
    // are not escaped. Location and rotations are the same in every entry made here.
    return R"({"SnapshotId": )" + std::to_string(Id) + R"(, "SceneNumber": "20260101120000", "SceneImage": ")" + Image +
           R"(", "SceneOfCfg": ")" + Cfg + R"(", "DefaultLocation": {"X": 1, "Y": 2, "Z": 3},
           "DefaultRotation": {"Pitch": 0, "Yaw": 45, "Roll": 0}, "DefaultControlRotation": {"Pitch": -10, "Yaw": 45, "Roll": 0})" +
           Extra + "}";
  }

  /** An entry whose picture and parameter file are numbered files in the level's folder. */
  std::string NumberedEntry(int Id, int Number) const
  {
    // The number is padded to five digits: 3 gives "HighresScreenshot00003". It is independent of
    // Id; entry 1 may well use picture 0.
    char Name[64];
    std::snprintf(Name, sizeof(Name), "HighresScreenshot%05d", Number);
    return Entry(Id, FullPath(Folder() + Name + ".png"), FullPath(Folder() + Name + ".ini"));
  }

  void WriteList(const std::vector<std::string>& Entries, const std::string& Extra = "") const
  {
    std::string Text = R"({"SceneSnapshot": [)";
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
      // The separator precedes every entry but the first, so no entries give an empty array, which
      // is still valid JSON.
      Text += (Index ? ", " : "") + Entries[Index];
    }
    // Extra lands after the array, inside the outer object, and must start with a comma too.
    WriteContentFile(ListFile(), Text + "]" + Extra + "}");
  }

  // Reads the global list as it is now, in list order; it does not load the file itself.
  std::vector<int32> LoadedIds() const
  {
    std::vector<int32> Ids;
    for (const FSnapshotEntry& Snapshot : GSnapshots)
    {
      Ids.push_back(Snapshot.SnapshotId);
    }
    return Ids;
  }

  // The order is that of the tiles on screen, which differs from the list's order while the panel
  // is sorted in reverse.
  std::vector<std::string> Captions() const
  {
    std::vector<std::string> Texts;
    for (const TSharedPtr<SASceneTagBoxItemWidget>& Tile : Panel->SceneTagBox->TileWidgets)
    {
      Texts.push_back(ToUtf8(FSlateTestDriver::GetWidgetText(*Tile->CaptionText)));
    }
    return Texts;
  }

  std::string Counter() const { return ToUtf8(FSlateTestDriver::GetWidgetText(*Panel->CountText)); }

  // Constructed with the fixture, before SetUp, so its counts also include warnings logged while
  // the level starts.
  FTempLog Log;
  TUniquePtr<FSlateTestDriver> Driver;
  // Not owned: these two pointers are valid only while the engine and the level they came from
  // live.
  AVRPlayerController* Controller = nullptr;
  ANewVRCharacter* Character = nullptr;
  TSharedPtr<SScenesTagWidget> Panel;
  TSharedPtr<SParamAdjust> Params;
};
}  // namespace SnapshotTest
