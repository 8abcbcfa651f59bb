// The game module's start on a temporary content folder: the settings and parameter files, the
// level loader, the controller's begin play on the demo room, the end of a level, the record
// lookups, the reflection tables and the style set.
#include "ARMaterialManager.h"
#include "Components/StaticMeshComponent.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "ASnapshotManager.h"
#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/GameViewportClient.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "GameStatics.h"
#include "HAL/IConsoleManager.h"
#include "WorldEnvironment.h"
#include "GlobalStyleSet.h"
#include "GlobalWidgetStyle.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/Paths.h"
#include "ParamJson.h"
#include "SHUDWidget.h"
#include "SlateTestDriver.h"
#include "StartPlayLoading.h"
#include "Styling/SlateStyle.h"
#include "Templates/UniquePtr.h"
#include "UObject/Casts.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "UObject/UObjectGlobals.h"
#include "VRGameMode.h"
#include "VRHUD.h"
#include "VRPlayerController.h"
#include "VRSettings.h"
#include "Widgets/SWindow.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string Utf8(const FString& Text)
{
  return ToUtf8(Text);
}

const char* const EmptyLevelMessage = "读取地图名称为空！";

// The variable exists only so that its initialiser registers the environment before the tests run.
// GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

class FSettingsTest : public FGameContentFixture
{
};

/** An engine object for the on-screen messages; no world. */
class FLevelLoaderTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    FGameContentFixture::SetUp();
    // The engine is created but never started, which is enough to collect messages and pending
    // travel.
    GEngine = NewObject<UEngine>();
  }
  void TearDown() override
  {
    // DestroyTestEngine is not used here, as an engine that was never started needs no Shutdown.
    DestroyObject(GEngine);
    GEngine = nullptr;
    FGameContentFixture::TearDown();
  }
  // Counts messages by exact text and checks the key, duration and yellow colour of each match.
  // Other messages are passed over.
  int32 CountEmptyLevelMessages() const
  {
    int32 Count = 0;
    for (const FOnScreenMessage& Message : GEngine->GetOnScreenMessages())
    {
      if (Utf8(Message.Text) == EmptyLevelMessage)
      {
        EXPECT_EQ(Message.Key, -1);
        EXPECT_FLOAT_EQ(Message.TimeToDisplay, 10.0f);
        EXPECT_EQ(Message.DisplayColor, FColor(255, 255, 0));
        ++Count;
      }
    }
    return Count;
  }
};

/** The program started on a copy of the demo content with a user interface. */
class FDemoStartTest : public FGameContentFixture
{
protected:
  // This is a separate call rather than part of SetUp, because each test first prepares the
  // content folder that the engine reads when it starts.
  void StartEngine()
  {
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1280.0f, 720.0f));
    GEngine = NewObject<UEngine>();
    ASSERT_TRUE(GEngine->Start(1280, 720));
  }
  void TearDown() override
  {
    // The engine is shut down while the Slate driver still exists, and the base removes the
    // content folder last.
    DestroyTestEngine();
    Driver.Reset();
    FGameContentFixture::TearDown();
  }
  UWorld* World() const { return GEngine->GetGameWorld(); }
  void Frames(int32 Count) const
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
  }
  AVRPlayerController* Controller() const { return Cast<AVRPlayerController>(World()->GetFirstPlayerController()); }
  // The comparison is exact, letter case included. The first match is returned, or null when no
  // actor has the name.
  AActor* FindActor(const char* Name) const
  {
    for (TActorIterator<AActor> It(World()); It; ++It)
    {
      if (Utf8(It->GetName()) == Name)
      {
        return *It;
      }
    }
    return nullptr;
  }
  TUniquePtr<FSlateTestDriver> Driver;
};
}  // namespace

TEST_F(FSettingsTest, TheFirstRunWritesTheDefaultsInTableOrderAndHoldsThem)
{
  LoadSettings();
  const std::string Text = ReadContentFile("Config/vr_setting.data");
  const std::vector<std::string> Keys = {"HideHelp",        "ExportVideo_Path", "Screenshot_Path", "Screenshot_Width",
                                         "Screenshot_Height", "Rendering_Value", "LightAO_Value",  "OpenLevelName"};
  // Each key must be found no earlier than the one before it, which pins the order of the file and
  // not just its content.
  size_t Previous = 0;
  for (const std::string& Key : Keys)
  {
    SCOPED_TRACE(Key);
    const size_t At = Text.find("\"" + Key + "\"");
    // This check has to come first: npos is the largest value, so a missing key would pass the
    // order check below.
    ASSERT_NE(At, std::string::npos);
    EXPECT_GE(At, Previous);
    Previous = At;
  }
  // These three bytes are the UTF-8 byte order mark, which the file must not contain.
  EXPECT_EQ(Text.find("\xEF\xBB\xBF"), std::string::npos);
  // The defaults written are the ones held.
  EXPECT_EQ(Utf8(GetExportVideoPath()), ContentDir.string() + "/ExportVideo");
  EXPECT_EQ(GetScreenshotSize(), FIntPoint(1920, 1080));
  EXPECT_EQ(GetRenderingValue(), 100);
  EXPECT_EQ(GetLightAOValue(), 2);
  EXPECT_FALSE(GetHideHelp());
  EXPECT_EQ(Utf8(FPaths::ScreenShotDir()), ContentDir.string() + "/Screenshots");
}

TEST_F(FSettingsTest, GettersReadTheFileWithTheirRules)
{
  struct FCase
  {
    const char* File;
    const char* LevelFolder;
    FIntPoint Size;
  };
  // The folder is the text after the first underscore: Level_A_B gives A_B, Level stays whole and
  // Level_ gives nothing. A slash, question mark or colon anywhere in the name also gives nothing.
  // For sizes, 1280.9 is cut to 1280, and 99999 and 1e300 are held to 16384. A zero width discards
  // the valid height of 720 too, so both fall back to 1920 x 1080.
  const FCase Cases[] = {
      {R"({"OpenLevelName": "Level_A_B", "Screenshot_Width": 1280.9, "Screenshot_Height": 720})", "A_B", {1280, 720}},
      {R"({"OpenLevelName": "Level", "Screenshot_Width": 0, "Screenshot_Height": 720})", "Level", {1920, 1080}},
      {R"({"OpenLevelName": "Level_"})", "", {1920, 1080}},
      {R"({"OpenLevelName": "Map_../../x", "Screenshot_Width": 99999, "Screenshot_Height": 1e300})", "", {16384, 16384}},
      {R"({"OpenLevelName": "Map_A/B"})", "", {1920, 1080}},
      {R"({"OpenLevelName": "Map_A?"})", "", {1920, 1080}},
      {R"({"OpenLevelName": "C:Map_A"})", "", {1920, 1080}},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.File);
    WriteContentFile("Config/vr_setting.data", Case.File);
    LoadSettings();
    EXPECT_EQ(Utf8(GetLevelFolderName()), Case.LevelFolder);
    EXPECT_EQ(GetScreenshotSize(), Case.Size);
  }
}

TEST_F(FSettingsTest, ACorruptFileIsKeptAsABackupAndTheDefaultsAreUsedAndHeld)
{
  // The object is cut off after the comma, so it cannot be parsed as JSON.
  WriteContentFile("Config/vr_setting.data", "{ \"OpenLevelName\": \"Map_Room\", ");
  LoadSettings();
  // The backup must hold the damaged text unchanged, so that a user's settings can still be
  // recovered by hand.
  EXPECT_EQ(ReadContentFile("Config/vr_setting.data.bak"), "{ \"OpenLevelName\": \"Map_Room\", ");
  EXPECT_EQ(GetRenderingValue(), 100);
  SetHideHelp(true);
  // The setter writes the whole record, not only its own key.
  LoadSettings();
  // These values come from the file the setter wrote, since the settings were loaded again in
  // between. The defaults used after the failed parse must therefore have been written along with
  // the changed key.
  EXPECT_TRUE(GetHideHelp());
  EXPECT_EQ(GetLightAOValue(), 2);
  EXPECT_EQ(GetScreenshotSize(), FIntPoint(1920, 1080));
  EXPECT_NE(ReadContentFile("Config/vr_setting.data").find("\"OpenLevelName\""), std::string::npos);
}

TEST_F(FSettingsTest, SettersWriteTheWholeRecordAndReadBack)
{
  WriteContentFile("Config/vr_setting.data", R"({"OpenLevelName": "Map_Room"})");
  LoadSettings();
  // Text that is not a number is stored as 0, not as the default of 2.
  SetRenderingAndLightAOValues(TEXT("75"), TEXT("abc"));
  // The path has characters outside ASCII, which affects how the file is encoded below.
  SetScreenshotPath(TEXT("/tmp/截图"));
  LoadSettings();
  EXPECT_EQ(GetRenderingValue(), 75);
  EXPECT_EQ(GetLightAOValue(), 0);
  // A key that no setter touched has to survive both writes.
  EXPECT_EQ(Utf8(GetOpenLevelName()), "Map_Room");
  EXPECT_EQ(Utf8(FPaths::ScreenShotDir()), "/tmp/截图");
  // FF FE is the little-endian UTF-16 byte order mark. The first-run test finds its keys as plain
  // bytes, so the loader has to read both encodings.
  EXPECT_EQ(ReadContentFile("Config/vr_setting.data").substr(0, 2), "\xFF\xFE");
  // A backup would mean that the reload had taken the UTF-16 file for a corrupt one.
  EXPECT_FALSE(ContentFileExists("Config/vr_setting.data.bak"));
}

TEST_F(FSettingsTest, TheParameterFileGivesItsValuesOrEmptyTexts)
{
  struct FCase
  {
    const char* File;
    const char* Url;
    const char* Key;
  };
  // A missing key gives an empty text, as does a file that is empty or not JSON. The unreadable
  // file comes right after one that set both values, so it also shows that a load clears what the
  // previous load held.
  const FCase Cases[] = {
      {R"({"url": "http://127.0.0.1:1/api"})", "http://127.0.0.1:1/api", ""},
      {R"({"url": "u", "key": "k"})", "u", "k"},
      {"not json", "", ""},
      {"", "", ""},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.File);
    WriteContentFile("webdata/param.json", Case.File);
    LoadParamJson();
    EXPECT_EQ(Utf8(GetParamUrl()), Case.Url);
    EXPECT_EQ(Utf8(GetParamKey()), Case.Key);
  }
}

TEST_F(FLevelLoaderTest, AnEmptyOrUnusableLevelNameShowsTheMessageEachTime)
{
  // Besides the empty name, these hold path separators, a question mark and a space. Each must be
  // refused just as an empty name is.
  const char* const Names[] = {"", "../Maps/StartMap", "Map?x", "Map Room"};
  int32 Expected = 0;
  for (const char* Name : Names)
  {
    SCOPED_TRACE(Name);
    SetOpenLevelName(Name);
    AStartPlayLoading* Loader = NewObject<AStartPlayLoading>();
    // The function is found by name and run through ProcessEvent, so its registration with the
    // reflection system is tested along with its body.
    UFunction* OpenStartLevel = Loader->FindFunction(FName(TEXT("OpenStartLevel")));
    ASSERT_NE(OpenStartLevel, nullptr);
    Loader->ProcessEvent(OpenStartLevel, nullptr);
    // The count must rise by one for each name, so earlier messages have to stay. In the engine,
    // key -1 adds a new message instead of replacing one.
    EXPECT_EQ(CountEmptyLevelMessages(), ++Expected);
    // A refused name must not leave a level change waiting for the next frame.
    EXPECT_FALSE(GEngine->HasPendingTravel());
    DestroyObject(Loader);
  }
}

TEST_F(FDemoStartTest, TheStartLevelOpensTheRoomWhoseControllerStartsUp)
{
  CopyDemoContent();
  StartEngine();
  // The engine starts on the start level, and these frames let it travel on to the room named in
  // the settings.
  Frames(2);
  ASSERT_EQ(Utf8(World()->GetMapName()), "Map_Room");
  AVRPlayerController* PC = Controller();
  ASSERT_NE(PC, nullptr);
  EXPECT_NE(PC->GetClass(), AVRPlayerController::StaticClass());  // the Blueprint subclass
  EXPECT_EQ(GVRPlayerController, PC);
  EXPECT_EQ(GMaterialManagerController, PC);
  // In this room one actor answers all five searches. The test on kept actors uses three actors to
  // tell the searches apart.
  AActor* Scene = FindActor("RoomScene");
  EXPECT_EQ(PC->HbaoActor.Get(), Scene);
  EXPECT_EQ(PC->DayWeatherActor.Get(), Scene);
  EXPECT_EQ(PC->ShadowActor.Get(), Scene);
  EXPECT_EQ(PC->SceneParamsActor.Get(), Scene);
  EXPECT_EQ(PC->CharacterSwitchActor.Get(), Scene);

  // One record for every static mesh slot whose material carries "sel": all but the window.
  int32 MeshActors = 0;
  for (TActorIterator<AStaticMeshActor> It(World()); It; ++It)
  {
    ++MeshActors;
  }
  // The window is the one mesh actor without a record, hence one less than the number of actors.
  EXPECT_EQ(GMaterialRecords.Num(), MeshActors - 1);
  EXPECT_EQ(FindMaterialRecord(TEXT("window"), 0), -1);
  // The lookup ignores letter case, so FLOOR finds the floor's record.
  const int32 Floor = FindMaterialRecord(TEXT("FLOOR"), 0);
  ASSERT_GE(Floor, 0);
  const FMaterialRecord& Record = GMaterialRecords[Floor];
  EXPECT_EQ(Utf8(Record.MaterialName), "MI_Floor");
  EXPECT_EQ(Utf8(Record.LevelMaterialPath), "/Game/Materials/MI_Floor.MI_Floor");
  // The record holds two separate instances, and the mesh shows the first. Changes to the shown
  // material therefore leave the base instance alone.
  EXPECT_NE(Record.MaterialInstance, Record.BaseMaterialInstance);
  EXPECT_EQ(Record.Actor->GetStaticMeshComponent()->GetMaterial(0), Record.MaterialInstance);
  ASSERT_EQ(GMaterialCategoryOptions.Num(), 1);
  EXPECT_EQ(Utf8(*GMaterialCategoryOptions[0]), "所有材质");

  const TSharedPtr<SWindow> Window = FSlateApplication::Get().GetActiveTopLevelWindow();
  ASSERT_TRUE(Window.IsValid());
  EXPECT_EQ(Utf8(Window->GetTitle().ToString()), "Lumarelle VR 2.1");
  ASSERT_TRUE(PC->HUDWidget.IsValid());
  EXPECT_EQ(Driver->Find<SHUDWidget>(), PC->HUDWidget);
  EXPECT_EQ(PC->HUDWidget->OwnerController.Get(), PC);

  // The settings panel's two operations reach the scene and the console.
  PC->ApplyLightAOValue(TEXT("1.5"));
  EXPECT_FLOAT_EQ(UWorldEnvironment::Get(World())->PostProcess.AmbientOcclusion, 1.5f);
  PC->ApplyScreenPercentage(TEXT("80"));
  EXPECT_FLOAT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("r.ScreenPercentage"))->GetFloat(), 80.0f);
}

TEST_F(FDemoStartTest, KeptActorsAreTheFirstOrTheLastAsEachSearchSays)
{
  CopyDemoContent();
  // This Blueprint offers only some of the functions that the room's scene actor has, so it
  // competes in some searches and not in others.
  WriteContentFile("Blueprints/BP_Hbao.json", R"({"Kind": "Blueprint", "ParentClass": "/Script/Engine.Actor",
    "Functions": [ { "Name": "Hbaoset", "Handler": "Demo.Hbaoset",
      "Parameters": [ { "Name": "Radius", "Type": "float" }, { "Name": "Intensity", "Type": "float" } ] },
      { "Name": "BP_ChangeCharacter", "Handler": "Demo.LogCall" } ] })");
  // The level lists its actors in a known order, with two of the same class, so that a search
  // keeping the first match differs from one keeping the last.
  WriteContentFile("Maps/Map_Order.json", R"({"Kind": "Level", "Actors": [
    { "Class": "/Game/Blueprints/BP_Hbao", "Name": "First" },
    { "Class": "/Game/Blueprints/BP_RoomScene", "Name": "Second" },
    { "Class": "/Game/Blueprints/BP_RoomScene", "Name": "Third" } ] })");
  // The level and its Blueprint have to be in the folder before the engine starts and opens the
  // level.
  SetOpenLevelName("Map_Order");
  StartEngine();
  Frames(2);
  AVRPlayerController* PC = Controller();
  ASSERT_NE(PC, nullptr);
  // First wins this search although the two scene actors match it as well, so the first match is
  // kept.
  EXPECT_EQ(PC->HbaoActor.Get(), FindActor("First"));
  // Second is expected here even though First also declares BP_ChangeCharacter. Third matches as
  // well but comes later.
  EXPECT_EQ(PC->CharacterSwitchActor.Get(), FindActor("Second"));
  EXPECT_EQ(PC->SceneParamsActor.Get(), FindActor("Second"));
  // For these two searches the later of the two equal scene actors replaces the earlier one.
  EXPECT_EQ(PC->DayWeatherActor.Get(), FindActor("Third"));
  EXPECT_EQ(PC->ShadowActor.Get(), FindActor("Third"));
  // The level has no static mesh actors, so there is nothing to record.
  EXPECT_EQ(GMaterialRecords.Num(), 0);
}

TEST_F(FDemoStartTest, AfterALevelEndsNothingPointsIntoIt)
{
  CopyDemoContent();
  StartEngine();
  Frames(2);
  AVRPlayerController* RoomController = Controller();
  ASSERT_NE(RoomController, nullptr);
  // Without records, the loop over them below would pass without checking anything.
  ASSERT_GT(GMaterialRecords.Num(), 0);
  // A weak pointer lets the test see the HUD being destroyed without keeping it alive itself.
  const TWeakPtr<SHUDWidget> HUD = RoomController->HUDWidget;

  // Between the end of the room and the start of the next level, a late reply or timer finds
  // no controller, no kept actor and no record pointing into the room.
  RoomController->EndPlay(EEndPlayReason::LevelTransition);
  EXPECT_EQ(GVRPlayerController, nullptr);
  EXPECT_EQ(GMaterialManagerController, nullptr);
  EXPECT_EQ(RoomController->HbaoActor.Get(), nullptr);
  EXPECT_EQ(RoomController->DayWeatherActor.Get(), nullptr);
  // Records may stay in the list at this point, but each must have dropped its actor and both
  // material instances.
  for (const FMaterialRecord& Record : GMaterialRecords)
  {
    EXPECT_EQ(Record.Actor, nullptr);
    EXPECT_EQ(Record.MaterialInstance, nullptr);
    EXPECT_EQ(Record.BaseMaterialInstance, nullptr);
  }

  // With an empty level name the start map has nowhere to go on to, so it is still the current map
  // when it is checked.
  SetOpenLevelName("");
  UGameplayStatics::OpenLevel(World(), FName(TEXT("StartMap")));
  Frames(1);
  ASSERT_EQ(Utf8(World()->GetMapName()), "StartMap");
  // An expired pointer proves that nothing still holds the old level's HUD.
  EXPECT_FALSE(HUD.IsValid());
  EXPECT_EQ(GMaterialRecords.Num(), 0);
  // The global must follow the new level's controller, not stay null after the clearing above.
  EXPECT_EQ(GVRPlayerController, Controller());
}

TEST(MaterialRecordLookup, FindsByNameIgnoringCaseAndBySlot)
{
  // The list is global and may hold records from an earlier test. It is emptied again at the end
  // for the tests that follow.
  GMaterialRecords.Empty();
  EXPECT_EQ(FindMaterialRecord(TEXT("Wall_01"), 0), -1);
  FMaterialRecord First;
  First.ObjectName = TEXT("Wall_01");
  First.MaterialIndex = 0;
  // The two records share a name except for letter case and differ in slot, so only the slot can
  // tell them apart.
  FMaterialRecord Second = First;
  Second.ObjectName = TEXT("wall_01");
  Second.MaterialIndex = 1;
  GMaterialRecords.Add(First);
  GMaterialRecords.Add(Second);
  // The result is the index in the list: slot 1 gives 1 and slot 0 gives 0, although neither name
  // is spelled in capitals.
  EXPECT_EQ(FindMaterialRecord(TEXT("WALL_01"), 1), 1);
  EXPECT_EQ(FindMaterialRecord(TEXT("WALL_01"), 0), 0);
  // A known name with an unused slot is not found, and the next check shows that the start of a
  // name is not enough.
  EXPECT_EQ(FindMaterialRecord(TEXT("WALL_01"), 2), -1);
  EXPECT_EQ(FindMaterialRecord(TEXT("Wall_0"), 0), -1);
  GMaterialRecords.Empty();
  EXPECT_EQ(GetSceneDayTime(), 0);
}

TEST(GameReflection, TheClassesFunctionAndStructAreRegisteredAsDeclared)
{
  struct FCase
  {
    UClass* Class;
    const char* Name;
    UClass* Super;
    const char* Config;
    uint32 Flags;
  };
  // Flags are compared as whole values, so a single flag gained or lost in a class declaration
  // fails the test.
  const FCase Cases[] = {
      {AStartPlayLoading::StaticClass(), "StartPlayLoading", AActor::StaticClass(), "Engine", 0x30900080u},
      {AVRGameMode::StaticClass(), "VRGameMode", AGameMode::StaticClass(), "Game", 0x3090028Cu},
      {AVRHUD::StaticClass(), "VRHUD", AHUD::StaticClass(), "Game", 0x3090028Cu},
      {AVRPlayerController::StaticClass(), "VRPlayerController", APlayerController::StaticClass(), "Game", 0x30900284u},
      {UARMaterialManager::StaticClass(), "ARMaterialManager", UObject::StaticClass(), "Engine", 0x30100080u},
      {UASnapshotManager::StaticClass(), "ASnapshotManager", UObject::StaticClass(), "Engine", 0x30100080u},
      {UGlobalWidgetStyle::StaticClass(), "GlobalWidgetStyle", USlateWidgetStyleContainerBase::StaticClass(), "Engine",
       0x30080080u},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Case.Class, Case.Class);
    EXPECT_EQ(Utf8(Case.Class->GetName()), Case.Name);
    EXPECT_EQ(Case.Class->GetSuperClass(), Case.Super);
    EXPECT_EQ(Utf8(Case.Class->GetConfigName().ToString()), Case.Config);
    // The failure message prints the actual flags in hexadecimal, to compare with the table.
    EXPECT_EQ(static_cast<uint32>(Case.Class->ClassFlags), Case.Flags) << std::hex << Case.Class->ClassFlags;
    EXPECT_EQ(Utf8(Case.Class->GetOutermost()->GetName()), "/Script/VR");
    EXPECT_EQ(Case.Class->ClassWithin, UObject::StaticClass());
  }

  UFunction* OpenStartLevel = AStartPlayLoading::StaticClass()->FindFunctionByName(FName(TEXT("OpenStartLevel")));
  ASSERT_NE(OpenStartLevel, nullptr);
  EXPECT_EQ(static_cast<uint32>(OpenStartLevel->FunctionFlags), 0x04020401u);
  EXPECT_EQ(OpenStartLevel->RepOffset, 0xFFFF);

  // PropertyLink is the head of the class's property chain, so this also requires TimeTick to come
  // first.
  const UProperty* TimeTick = AVRPlayerController::StaticClass()->PropertyLink;
  ASSERT_NE(TimeTick, nullptr);
  EXPECT_EQ(Utf8(TimeTick->GetName()), "TimeTick");
  EXPECT_EQ(static_cast<uint64>(TimeTick->PropertyFlags),
            static_cast<uint64>(CPF_Edit | CPF_BlueprintVisible | CPF_ZeroConstructor | CPF_IsPlainOldData |
                                CPF_NoDestructor | CPF_Bit51));
  const UProperty* WidgetStyle = UGlobalWidgetStyle::StaticClass()->PropertyLink;
  ASSERT_NE(WidgetStyle, nullptr);
  EXPECT_EQ(Utf8(WidgetStyle->GetName()), "WidgetStyle");
  EXPECT_EQ(static_cast<uint64>(WidgetStyle->PropertyFlags), static_cast<uint64>(CPF_Edit));

  UScriptStruct* Struct = FGlobalStyle::StaticStruct();
  EXPECT_EQ(Utf8(Struct->GetName()), "GlobalStyle");
  std::vector<std::string> Names;
  // The chain runs on into inherited properties, so the owner check keeps just those that the
  // struct itself declares.
  for (const UProperty* Property = Struct->PropertyLink; Property; Property = Property->PropertyLinkNext)
  {
    if (Property->GetOwnerStruct() == Struct)
    {
      Names.push_back(Utf8(Property->GetName()));
      // Only the edit flag is tested here, as the other flags vary with the type of the member.
      EXPECT_EQ(static_cast<uint64>(Property->PropertyFlags) & CPF_Edit, static_cast<uint64>(CPF_Edit));
    }
  }
  // This has to stop the test on a wrong count, because the fixed indexes below reach up to 176,
  // the last of 177.
  ASSERT_EQ(Names.size(), 177u);
  // Samples from the start, middle and end catch a member that was inserted, removed or moved,
  // which the count alone could miss. Names are compared exactly as registered.
  EXPECT_EQ(Names[0], "OptionOpenOrCloseEditorTip");
  EXPECT_EQ(Names[30], "WindowStyle");
  EXPECT_EQ(Names[100], "DockToolBarBackIamge");
  EXPECT_EQ(Names[176], "PanoPictureDialogBg");
  EXPECT_EQ(Utf8(FGlobalStyle::GetDefault().GetTypeName().ToString()), "FGlobalStyle");
  // Comparing addresses shows that each call returns the same object and not a fresh copy.
  EXPECT_EQ(&FGlobalStyle::GetDefault(), &FGlobalStyle::GetDefault());
}

TEST_F(FSettingsTest, TheStyleAssetLoadsWithItsMembersAndAMissingOneGivesTheDefaults)
{
  // This runs before the demo content is copied, so the folder has no style asset to load. The
  // lookup must then return the default object itself, which the addresses confirm.
  const TSharedRef<FSlateStyleSet> Missing = FGlobalStyleSet::Create();
  EXPECT_EQ(&Missing->GetWidgetStyle<FGlobalStyle>(FGlobalStyleSet::GetStyleSetName()), &FGlobalStyle::GetDefault());

  CopyDemoContent();
  // The style is first asked for after the copy, so it can be read from the asset. The two image
  // sizes below come from that asset.
  const FGlobalStyle& Style = GetGlobalStyle();
  EXPECT_NE(&Style, &FGlobalStyle::GetDefault());
  EXPECT_EQ(Style.DialogBg.ImageSize, FVector2D(400.0f, 240.0f));
  EXPECT_EQ(Style.SpeedForeground.ImageSize, FVector2D(17.0f, 12.0f));
  // A second call must return the same object, so that brushes pointing into the style stay valid.
  EXPECT_EQ(&GetGlobalStyle(), &Style);
  EXPECT_NE(FSlateStyleRegistry::FindSlateStyle(FName(TEXT("GlobalStylesAsset"))), nullptr);
  EXPECT_EQ(Style.GetTypeName(), FGlobalStyle::TypeName);
  TArray<const FSlateBrush*> Brushes;
  // The array starts with one brush, so a final count of one shows that GetResources neither adds
  // to it nor clears it.
  Brushes.Add(&Style.DialogBg);
  Style.GetResources(Brushes);
  EXPECT_EQ(Brushes.Num(), 1);
}
