// Materials put on the demo room's surfaces: a user's choice, a saved configuration at start-up
// and a revert, and the download of an absent material from the web-service stand-in on loopback,
// its archive listed, checked and unpacked with the real 7za into a content folder whose path
// holds a blank. Hostile archives come from a catalogue the test builds.
#include "ARMaterialManager.h"

#include "Containers/StringConv.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "GameStatics.h"
#include "GlobalStyleSet.h"
#include "HttpModule.h"
#include "Kismet/GameplayStatics.h"
#include "MaterialArchive.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Misc/CoreDelegates.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "SARMaterialBoxItemWidget.h"
#include "SARMaterialBoxWidget.h"
#include "SARToolTipButton.h"
#include "SEditorBox.h"
#include "SVRScreenOption.h"
#include "SHUDWidget.h"
#include "SMaterialParametersWidget.h"
#include "Fixtures/ServiceParams.h"
#include "Fixtures/StepUntil.h"
#include "Fixtures/TestFiles.h"
#include "SlateTestDriver.h"
#include "Templates/UniquePtr.h"
#include "UObject/UObjectGlobals.h"
#include "VRPlayerController.h"
#include "WebServiceProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace
{
const std::string Key = "apply key|3|x";
const char* const ErrorText = "DownLoad MaterialFile Error!";

std::string Utf8(const FString& Text)
{
  return ToUtf8(Text);
}

/** Every file, link and folder below Root, as paths relative to it. */
std::set<std::string> TreeOf(const fs::path& Root)
{
  std::set<std::string> Entries;
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Root))
  {
    Entries.insert(fs::relative(Entry.path(), Root).string());
  }
  return Entries;
}

/** One entry of a tar archive written byte by byte, so that a test can hold entries an archiver
 *  would not write: a ".." part, an absolute path, a device. */
struct FTarEntry
{
  std::string Name;
  char Type = '0';
  std::string Link;
  std::string Data;
};

std::string MakeTar(const std::vector<FTarEntry>& Entries)
{
  std::string Tar;
  for (const FTarEntry& Entry : Entries)
  {
    char Header[512] = {};
    std::snprintf(Header, 100, "%s", Entry.Name.c_str());
    std::snprintf(Header + 100, 8, "%07o", 0644);
    std::snprintf(Header + 108, 8, "%07o", 0);
    std::snprintf(Header + 116, 8, "%07o", 0);
    std::snprintf(Header + 124, 12, "%011o", static_cast<unsigned>(Entry.Data.size()));
    std::snprintf(Header + 136, 12, "%011o", 0);
    std::memset(Header + 148, ' ', 8);
    Header[156] = Entry.Type;
    std::snprintf(Header + 157, 100, "%s", Entry.Link.c_str());
    std::memcpy(Header + 257, "ustar", 6);
    std::memcpy(Header + 263, "00", 2);
    unsigned Sum = 0;
    for (const unsigned char C : Header)
    {
      Sum += C;
    }
    std::snprintf(Header + 148, 8, "%06o", Sum);
    Header[155] = ' ';
    Tar.append(Header, sizeof(Header));
    Tar += Entry.Data;
    Tar.append((512 - Entry.Data.size() % 512) % 512, '\0');
  }
  Tar.append(1024, '\0');
  return Tar;
}

const std::string PlainMaterial = R"({"Kind": "Material", "ScalarParameters": {"sel": 0, "UvScale": 3.5}})";

/** A catalogue material of the test's own catalogue and its archive's bytes. */
struct FTestMaterial
{
  int Id;
  std::string Name;
  std::string Archive;
};

/** Packs Files (relative path, bytes) and symbolic Links (name, target) into a 7z archive with the
 *  real 7za; Extra are more of its switches. */
std::string Pack7z(const fs::path& Work, const std::vector<std::pair<std::string, std::string>>& Files,
                   const std::vector<std::pair<std::string, std::string>>& Links, const std::vector<std::string>& Extra)
{
  fs::remove_all(Work);
  fs::create_directories(Work / "in");
  std::vector<std::string> Args = {SEVEN_ZA, "a", "-t7z", "-bso0", "-bsp0", "-snl"};
  Args.insert(Args.end(), Extra.begin(), Extra.end());
  Args.push_back((Work / "archive.7z").string());
  // The archiver expands the pattern itself: the entries keep their paths below "in".
  Args.push_back((Work / "in" / "*").string());
  for (const auto& [Name, Bytes] : Files)
  {
    WriteBytes(Work / "in" / Name, Bytes);
  }
  for (const auto& [Name, Target] : Links)
  {
    fs::create_symlink(Target, Work / "in" / Name);
  }
  const pid_t Pid = WebServiceTesting::Spawn(Args, {}, -1);
  EXPECT_GT(Pid, 0);
  EXPECT_EQ(WebServiceTesting::WaitExit(Pid), 0);
  return ReadBytes(Work / "archive.7z");
}

[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());

/** The demo room in a content folder at "<root>/Game Folder/Content/", the stand-in on a free
 *  loopback port named in its parameter file. */
class FMaterialApplyTest : public FGameContentFixture
{
protected:
  void SetUp() override
  {
    FGameContentFixture::SetUp();
    Root = ContentDir;
    GameFolder = Root / "Game Folder";
    ContentDir = GameFolder / "Content";
    fs::create_directories(ContentDir);
    FPaths::SetGameContentDir(FromUtf8(ContentDir.string() + "/"));
    CopyDemoContent();
    FHttpModule::Get().SetHttpTimeout(30.0f);
  }
  void TearDown() override
  {
    StopRoom();
    FHttpModule::Get().ShutdownModule();
    if (Server.IsRunning())
    {
      EXPECT_EQ(Server.Stop(), 0);
    }
    ContentDir = Root;
    FGameContentFixture::TearDown();
  }
  void StartService(const fs::path& Catalogue = WEBSERVICE_CATALOGUE)
  {
    ASSERT_TRUE(Server.Start(WEBSERVICE_EXE, Key, Catalogue, Root / "service-data")) << Server.FirstLine;
    WriteContentFile("webdata/param.json", ServiceParamJson(Server.Base(), Key, false));
  }
  /** A catalogue of the test's own: its materials with their archives, each with the icon of the
   *  shipped catalogue's first material. */
  fs::path MakeCatalogue(const std::vector<FTestMaterial>& Materials)
  {
    const fs::path Catalogue = Root / "test-catalogue";
    ojson List = ojson::array();
    for (const FTestMaterial& Material : Materials)
    {
      List.push_back({{"Id", Material.Id}, {"Name", Material.Name}, {"ShowName", Material.Name}, {"CategoryId", 0}});
      WriteBytes(Catalogue / "archives" / (Material.Name + ".7z"), Material.Archive);
      fs::create_directories(Catalogue / "icons");
      fs::copy_file(fs::path(WEBSERVICE_CATALOGUE) / "icons" / "101.jpg",
                    Catalogue / "icons" / (std::to_string(Material.Id) + ".jpg"), fs::copy_options::overwrite_existing);
    }
    const ojson Whole = {{"AllMaterialsName", "所有材质"}, {"Categories", ojson::array()}, {"Materials", List}};
    WriteBytes(Catalogue / "catalogue.json", Whole.dump(1, '\t'));
    return Catalogue;
  }
  void StartRoom()
  {
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1280.0f, 720.0f));
    GEngine = NewObject<UEngine>();
    ErrorsShown = 0;
    ASSERT_TRUE(GEngine->Start(1280, 720));
    Tick(2);
    ASSERT_NE(GVRPlayerController, nullptr);
    ASSERT_TRUE(GVRPlayerController->HUDWidget.IsValid());
    Floor = FindMaterialRecord(TEXT("Floor"), 0);
    Wall = FindMaterialRecord(TEXT("Wall_Left"), 0);
    ASSERT_GE(Floor, 0);
    ASSERT_GE(Wall, 0);
  }
  void StopRoom()
  {
    DestroyTestEngine();
    Driver.Reset();
  }
  void Tick(int32 Frames)
  {
    for (int32 Index = 0; Index < Frames; ++Index)
    {
      GEngine->Tick(Frame);
      CountErrors();
      if (OnTick)
      {
        OnTick();
      }
    }
  }
  /** Ticks until Done holds; the limit guards against a hang and is no speed check. */
  bool PumpUntil(const std::function<bool()>& Done, std::chrono::seconds Limit = std::chrono::seconds(30))
  {
    return StepUntil(Done, [this] { Tick(1); }, std::chrono::milliseconds(1), Limit);
  }
  /** Lets replies that may still come arrive: ticks for a while. */
  void PumpAWhile() { PumpUntil([] { return false; }, std::chrono::seconds(2)); }
  /** Counts the error messages that came since the last look, each red, for 5 s, under a key
   *  of its own. */
  void CountErrors()
  {
    int Present = 0;
    for (const FOnScreenMessage& Message : GEngine->GetOnScreenMessages())
    {
      if (Utf8(Message.Text) == ErrorText)
      {
        EXPECT_EQ(Message.Key, -1);
        EXPECT_EQ(Message.DisplayColor, FColor::Red);
        EXPECT_FLOAT_EQ(Message.TimeToDisplay, 5.0f);
        ++Present;
      }
    }
    Errors += FMath::Max(0, Present - ErrorsShown);
    ErrorsShown = Present;
  }
  SEditorBox& Editor() const { return *GVRPlayerController->HUDWidget->EditorBox; }
  /** Opens the editor from the tool bar; the top level of the catalogue fills the grid. */
  void OpenEditorWithTopLevel()
  {
    ASSERT_TRUE(Driver->Click(*GVRPlayerController->HUDWidget->ScreenOptionWidget->OpenEditorButton));
    ASSERT_TRUE(PumpUntil([this] { return Editor().MaterialBox->Items.Num() > 0 && GMaterialList.Num() > 0; }));
    Driver->AdvanceTime(1.05);
    ASSERT_EQ(Editor().GetVisibility(), EVisibility::Visible);
  }
  /** The grid index of the tile of a material; -1 when the grid does not show it. */
  int32 TileOf(const TCHAR* Name) const
  {
    return GMaterialList.IndexOfByPredicate([Name](const FMaterialListEntry& Entry) { return Entry.MaterialName == Name; });
  }
  /** Opens the editor and picks the record's surface in it. */
  void Pick(int32 RecordIndex)
  {
    Editor().SetVisibility(EVisibility::Visible);
    if (Editor().SelectedRecordIndex != RecordIndex)
    {
      Editor().SelectMaterialRecord(RecordIndex);
    }
    ASSERT_EQ(Editor().SelectedRecordIndex, RecordIndex);
  }
  /** A click on the tile of a material while RecordIndex is picked. */
  void Choose(int32 RecordIndex, const TCHAR* Name, int32 Id, int32 TileIndex = 0)
  {
    Pick(RecordIndex);
    UARMaterialManager::SelectMaterialForRecord(RecordIndex, Name, FString(Name) + TEXT(" shown"), Id, TileIndex, &Editor());
  }
  FMaterialRecord& Record(int32 Index) const { return GMaterialRecords[Index]; }
  UMaterialInterface* SlotMaterial(int32 Index) const
  {
    return Record(Index).Actor->GetStaticMeshComponent()->GetMaterial(Record(Index).MaterialIndex);
  }
  std::string ParentName(int32 Index) const
  {
    return Record(Index).MaterialInstance ? Utf8(Record(Index).MaterialInstance->Parent->GetName()) : std::string();
  }
  float Scalar(int32 Index, const TCHAR* Name) const
  {
    float Value = -1.0f;
    EXPECT_TRUE(Record(Index).MaterialInstance->GetScalarParameterValue(FName(Name), Value));
    return Value;
  }
  FLinearColor BaseColor(int32 Index) const
  {
    FLinearColor Value;
    EXPECT_TRUE(Record(Index).MaterialInstance->GetVectorParameterValue(FName(TEXT("BaseColor")), Value));
    return Value;
  }
  /** No private unpack folder is left in the game folder. */
  bool NoUnpackFolderLeft() const
  {
    for (const fs::directory_entry& Entry : fs::directory_iterator(GameFolder))
    {
      if (Entry.path().filename().string().rfind("MaterialDownload-", 0) == 0)
      {
        return false;
      }
    }
    return true;
  }
  /** The record as the user sees it: names, id, instance, slot, mark. */
  struct FShown
  {
    std::string Name;
    std::string ShowName;
    int32 Id;
    UMaterialInstanceDynamic* Instance;
    UMaterialInterface* Slot;
    bool bModified;
    bool operator==(const FShown&) const = default;
  };
  FShown Shown(int32 Index) const
  {
    return FShown{Utf8(Record(Index).MaterialName), Utf8(Record(Index).MaterialShowName), Record(Index).MaterialId,
                  Record(Index).MaterialInstance, SlotMaterial(Index), Record(Index).bModified};
  }

  static constexpr float Frame = 1.0f / 1000.0f;
  fs::path Root;
  fs::path GameFolder;
  WebServiceTesting::FWebServiceProcess Server;
  TUniquePtr<FSlateTestDriver> Driver;
  int32 Floor = -1;
  int32 Wall = -1;
  int Errors = 0;
  int ErrorsShown = 0;
  /** Run after each frame while set. */
  std::function<void()> OnTick;
};

TEST_F(FMaterialApplyTest, AnAbsentChoiceIsDownloadedUnpackedAndPutOnTheSelectedSurface)
{
  StartService();
  StartRoom();
  OpenEditorWithTopLevel();
  Pick(Floor);
  const FShown Before = Shown(Floor);
  const int32 TileIndex = TileOf(TEXT("M_Stone_Slate"));
  ASSERT_GE(TileIndex, 0);
  SARMaterialBoxItemWidget& Tile = *Editor().MaterialBox->Items[TileIndex];
  // What the tile shows over its picture, each frame.
  std::vector<std::string> Progress;
  OnTick = [&] {
    if (Tile.ProgressText->GetVisibility() == EVisibility::Visible)
    {
      EXPECT_EQ(Tile.ProgressMaskImage->GetVisibility(), EVisibility::Visible);
      const std::string Text = Utf8(Tile.ProgressText->GetText().ToString());
      if (Progress.empty() || Progress.back() != Text)
      {
        Progress.push_back(Text);
      }
    }
  };
  ASSERT_TRUE(Driver->Click(*Tile.ItemButton));
  OnTick();
  // The choice waits for its material: the record and the slot are as they were.
  EXPECT_EQ(Shown(Floor), Before);
  ASSERT_TRUE(PumpUntil([this] { return Record(Floor).MaterialName == TEXT("M_Stone_Slate"); }));
  OnTick = nullptr;

  // "0%" at once, then the share of the archive received, up to all of it.
  ASSERT_GE(Progress.size(), 2u);
  EXPECT_EQ(Progress.front(), "0%");
  EXPECT_EQ(Progress.back(), "100%");
  for (size_t Index = 1; Index < Progress.size(); ++Index)
  {
    EXPECT_LT(std::stoi(Progress[Index - 1]), std::stoi(Progress[Index])) << Progress[Index];
  }
  EXPECT_EQ(Tile.ProgressText->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Tile.ProgressMaskImage->GetVisibility(), EVisibility::Hidden);

  EXPECT_TRUE(fs::is_regular_file(ContentDir / "mat" / "M_Stone_Slate.json"));
  EXPECT_TRUE(fs::is_regular_file(ContentDir / "mat" / "T_Stone_Slate_D.png"));
  EXPECT_TRUE(NoUnpackFolderLeft());
  EXPECT_EQ(GMaterialDownloadBusy, 0);
  EXPECT_EQ(Utf8(Record(Floor).MaterialShowName), "板岩");
  EXPECT_EQ(Record(Floor).MaterialId, 108);
  EXPECT_EQ(Utf8(Record(Floor).SavedMaterialName), Before.Name);
  EXPECT_TRUE(Record(Floor).bModified);
  EXPECT_TRUE(AnyMaterialModified());
  EXPECT_EQ(SlotMaterial(Floor), Record(Floor).MaterialInstance);
  EXPECT_EQ(ParentName(Floor), "M_Stone_Slate");
  // A user's choice keeps the material's own parameters.
  const ojson Source = ojson::parse(ReadBytes(ContentDir / "mat" / "M_Stone_Slate.json"));
  EXPECT_FLOAT_EQ(BaseColor(Floor).R, Source["VectorParameters"]["BaseColor"][0].get<float>());
  EXPECT_FLOAT_EQ(Scalar(Floor, TEXT("UvScale")), Source["ScalarParameters"]["UvScale"].get<float>());
  // The surface stays selected: highlighted alone, and its new instance in the parameter panel.
  EXPECT_FLOAT_EQ(Scalar(Floor, TEXT("sel")), 1.0f);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("sel")), 0.0f);
  EXPECT_EQ(Editor().MaterialParametersWidget->MaterialInstance.Get(), Record(Floor).MaterialInstance);
  EXPECT_EQ(Errors, 0);

  // The material is there now: choosing it for the wall needs no download.
  Choose(Wall, TEXT("M_Stone_Slate"), 108);
  EXPECT_EQ(ParentName(Wall), "M_Stone_Slate");
  EXPECT_NE(Record(Wall).MaterialInstance, Record(Floor).MaterialInstance);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("sel")), 1.0f);
  EXPECT_FLOAT_EQ(Scalar(Floor, TEXT("sel")), 0.0f);

  // A tile whose download the service refuses: its "0%" goes with the message.
  GServerKey = TEXT("wrong");
  SARMaterialBoxItemWidget& Refused = *Editor().MaterialBox->Items[TileOf(TEXT("M_Mirror"))];
  ASSERT_TRUE(Driver->Click(*Refused.ItemButton));
  EXPECT_EQ(Refused.ProgressText->GetVisibility(), EVisibility::Visible);
  EXPECT_EQ(Utf8(Refused.ProgressText->GetText().ToString()), "0%");
  ASSERT_TRUE(PumpUntil([this] { return Errors > 0; }));
  EXPECT_EQ(Refused.ProgressText->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(Refused.ProgressMaskImage->GetVisibility(), EVisibility::Hidden);
  EXPECT_EQ(ParentName(Wall), "M_Stone_Slate");
}

TEST_F(FMaterialApplyTest, TwoChoicesBeforeAnyReplyEachEndOnTheirOwnRecordAndAClickDuringADownloadChangesNothing)
{
  StartService();
  StartRoom();
  Choose(Floor, TEXT("M_Floor_Walnut"), 102, 0);
  Choose(Wall, TEXT("M_Wall_Brick"), 105, 1);
  // Once a download runs, a click changes nothing at all.
  ASSERT_TRUE(PumpUntil([] { return GMaterialDownloadBusy > 0; }));
  const FShown Floor0 = Shown(Floor);
  Choose(Floor, TEXT("M_Floor_Marble"), 103, 2);
  EXPECT_EQ(Shown(Floor), Floor0);
  ASSERT_TRUE(PumpUntil([this] { return ParentName(Floor) == "M_Floor_Walnut" && ParentName(Wall) == "M_Wall_Brick"; }));
  EXPECT_EQ(Record(Floor).MaterialId, 102);
  EXPECT_EQ(Record(Wall).MaterialId, 105);
  EXPECT_TRUE(Record(Floor).bModified);
  EXPECT_TRUE(Record(Wall).bModified);
  PumpAWhile();
  EXPECT_FALSE(fs::exists(ContentDir / "mat" / "M_Floor_Marble.json"));
  EXPECT_EQ(ParentName(Floor), "M_Floor_Walnut");
  EXPECT_EQ(GMaterialDownloadBusy, 0);
  EXPECT_TRUE(NoUnpackFolderLeft());
  EXPECT_EQ(Errors, 0);

  // A newer choice for the same record wins over one still on its way.
  Choose(Floor, TEXT("M_Glass_Clear"), 106);
  Choose(Floor, TEXT("M_Floor_Walnut"), 102);
  PumpAWhile();
  EXPECT_EQ(ParentName(Floor), "M_Floor_Walnut");
  EXPECT_EQ(Record(Floor).MaterialId, 102);
}

TEST_F(FMaterialApplyTest, TheConfirmationsBackButtonAlsoDiscardsAChoiceStillDownloading)
{
  StartService();
  StartRoom();
  OpenEditorWithTopLevel();
  // The wall is edited, so the close asks; the floor's choice is still on its way.
  Pick(Wall);
  Editor().OnMaterialParameterChanged();
  Pick(Floor);
  const FShown Before = Shown(Floor);
  SARMaterialBoxItemWidget& Tile = *Editor().MaterialBox->Items[TileOf(TEXT("M_Stone_Slate"))];
  ASSERT_TRUE(Driver->Click(*Tile.ItemButton));
  ASSERT_TRUE(PumpUntil([] { return GMaterialDownloadBusy > 0; }));

  ASSERT_TRUE(Driver->Click(*GVRPlayerController->HUDWidget->ScreenOptionWidget->CloseEditorButton));
  Driver->Tick(0.0f);
  TSharedPtr<SButton> Back;
  for (const TSharedRef<SButton>& Button : Driver->FindAll<SButton>())
  {
    if (Button->GetButtonStyle() == &GetGlobalStyle().EditorSaveDialogBack && Driver->IsShown(*Button))
    {
      Back = Button;
    }
  }
  ASSERT_TRUE(Back.IsValid());
  ASSERT_TRUE(Driver->Click(*Back));
  EXPECT_EQ(Editor().GetVisibility(), EVisibility::Hidden);
  EXPECT_FALSE(AnyMaterialModified());

  // The archive's end finds its choice discarded: the floor keeps what it had, quietly.
  ASSERT_TRUE(PumpUntil([] { return GMaterialDownloadBusy == 0; }));
  EXPECT_EQ(Shown(Floor), Before);
  EXPECT_FALSE(AnyMaterialModified());
  EXPECT_EQ(Tile.ProgressText->GetVisibility(), EVisibility::Hidden);
  EXPECT_TRUE(NoUnpackFolderLeft());
  EXPECT_EQ(Errors, 0);

  // Reopened, the same tile is chosen again and downloads as any choice does.
  OpenEditorWithTopLevel();
  Choose(Floor, TEXT("M_Stone_Slate"), 108, TileOf(TEXT("M_Stone_Slate")));
  ASSERT_TRUE(PumpUntil([this] { return ParentName(Floor) == "M_Stone_Slate"; }));
  EXPECT_TRUE(Record(Floor).bModified);
}

TEST_F(FMaterialApplyTest, AClickThatCannotGetItsMaterialShowsTheMessageAndLeavesTheSurface)
{
  StartService();
  StartRoom();
  struct FCase
  {
    const char* What;
    const TCHAR* Name;
    int32 Id;
    std::string ServiceKey;
  };
  const FCase Cases[] = {
    {"the service knows no archive for the id", TEXT("M_Unknown"), 999, Key},
    {"the service refuses the request", TEXT("M_Tile_White"), 110, "wrong"},
    {"an absent material without a service id", TEXT("M_Tile_Grey"), 0, Key},
    {"a name that could leave the material folder", TEXT("../x"), 111, Key},
    {"a name with a point", TEXT("M.Tile"), 112, Key},
    {"an empty name", TEXT(""), 113, Key},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.What);
    GServerKey = FromUtf8(Case.ServiceKey);
    const FShown Before = Shown(Floor);
    const int ErrorsBefore = Errors;
    Choose(Floor, Case.Name, Case.Id);
    ASSERT_TRUE(PumpUntil([&] { return Errors > ErrorsBefore; }));
    EXPECT_EQ(Shown(Floor), Before);
    EXPECT_EQ(GMaterialDownloadBusy, 0);
  }
  EXPECT_FALSE(fs::exists(ContentDir / "mat"));
  EXPECT_FALSE(fs::exists(GameFolder / "x.json"));
  EXPECT_TRUE(NoUnpackFolderLeft());
}

TEST_F(FMaterialApplyTest, AHostileOrBrokenArchiveIsRefusedAndNothingOfItLandsAnywhere)
{
  const fs::path Work = Root / "packing";
  const std::string Escape = (Root / "escaped.json").string();
  std::vector<FTestMaterial> Materials = {
    {201, "M_DotDot", MakeTar({{"M_DotDot.json", '0', "", PlainMaterial}, {"../../../escaped.json", '0', "", PlainMaterial}})},
    {202, "M_Absolute", MakeTar({{"M_Absolute.json", '0', "", PlainMaterial}, {Escape, '0', "", PlainMaterial}})},
    {203, "M_Backslash", MakeTar({{"M_Backslash.json", '0', "", PlainMaterial}, {"..\\escaped.json", '0', "", PlainMaterial}})},
    {204, "M_HardLink", MakeTar({{"M_HardLink.json", '0', "", PlainMaterial}, {"other.json", '1', "M_HardLink.json", ""}})},
    {205, "M_Device", MakeTar({{"M_Device.json", '0', "", PlainMaterial}, {"null", '3', "", ""}})},
    {206, "M_Fifo", MakeTar({{"M_Fifo.json", '0', "", PlainMaterial}, {"fifo", '6', "", ""}})},
    {207, "M_SymLink", Pack7z(Work, {{"M_SymLink.json", PlainMaterial}}, {{"link", Root.string()}}, {})},
    {208, "M_Encrypted", Pack7z(Work, {{"M_Encrypted.json", PlainMaterial}}, {}, {"-psecret"})},
    {209, "M_Corrupt", "7z\xBC\xAF\x27\x1C not really an archive"},
    {210, "M_Nested", Pack7z(Work, {{"M_Nested.json", PlainMaterial}, {"textures/T_Nested_D.png", "png bytes"}}, {}, {})},
  };
  {
    // A truncated copy of a good archive.
    const std::string Good = Materials.back().Archive;
    Materials.push_back({211, "M_Truncated", Good.substr(0, Good.size() / 2)});
  }
  fs::remove_all(Work);
  StartService(MakeCatalogue(Materials));
  StartRoom();

  for (const FTestMaterial& Material : Materials)
  {
    if (Material.Name == "M_Nested")
    {
      continue;
    }
    SCOPED_TRACE(Material.Name);
    const std::set<std::string> TreeBefore = TreeOf(Root);
    const FShown Before = Shown(Floor);
    const int ErrorsBefore = Errors;
    Choose(Floor, *FromUtf8(Material.Name), Material.Id);
    ASSERT_TRUE(PumpUntil([&] { return Errors > ErrorsBefore; }));
    EXPECT_EQ(Shown(Floor), Before);
    EXPECT_EQ(TreeOf(Root), TreeBefore);
    EXPECT_EQ(GMaterialDownloadBusy, 0);
  }

  // A good archive with a folder: its files land in the material folder with their paths.
  const std::set<std::string> TreeBefore = TreeOf(ContentDir);
  Choose(Floor, TEXT("M_Nested"), 210);
  ASSERT_TRUE(PumpUntil([this] { return ParentName(Floor) == "M_Nested"; }));
  std::set<std::string> Added;
  for (const std::string& Entry : TreeOf(ContentDir))
  {
    if (!TreeBefore.count(Entry))
    {
      Added.insert(Entry);
    }
  }
  std::set<std::string> Expected = {"mat/M_Nested.json", "mat/textures", "mat/textures/T_Nested_D.png"};
  if (!TreeBefore.count("mat"))
  {
    Expected.insert("mat");
  }
  EXPECT_EQ(Added, Expected);
  EXPECT_EQ(ReadBytes(ContentDir / "mat/textures/T_Nested_D.png"), "png bytes");
  EXPECT_FLOAT_EQ(Scalar(Floor, TEXT("UvScale")), 3.5f);
  EXPECT_TRUE(NoUnpackFolderLeft());
}

TEST_F(FMaterialApplyTest, ASavedChoiceComesBackAfterARestartWithItsColourAndAnAbsentOneDownloadsAtStart)
{
  StartService();
  StartRoom();
  Choose(Floor, TEXT("M_Floor_Oak"), 101);
  ASSERT_TRUE(PumpUntil([this] { return ParentName(Floor) == "M_Floor_Oak"; }));
  // Edits from the parameter panel, then a save.
  Record(Floor).MaterialInstance->SetVectorParameterValue(FName(TEXT("BaseColor")), FLinearColor(0.5f, 0.25f, 0.1f, 1.0f));
  Record(Floor).MaterialInstance->SetScalarParameterValue(FName(TEXT("UvRota")), 45.0f);
  UARMaterialManager::SaveConfig();
  ASSERT_TRUE(PumpUntil([this] { return !Record(Floor).bModified; }));
  const ojson First = ojson::parse(ReadBytes(ContentDir / "webdata/config.json"));
  const ojson& Saved = First["Materials"][Floor];
  ASSERT_EQ(Saved["MaterialName"], "M_Floor_Oak");
  const std::string Hex = Saved["MaterialColor"];
  EXPECT_EQ(Hex, "7F3F19FF");

  // A restart on the same content folder: the saved choice, its colour read as the bytes it was
  // written with, and no mark.
  StopRoom();
  StartRoom();
  ASSERT_EQ(ParentName(Floor), "M_Floor_Oak");
  EXPECT_EQ(SlotMaterial(Floor), Record(Floor).MaterialInstance);
  EXPECT_FALSE(Record(Floor).bModified);
  EXPECT_EQ(Record(Floor).MaterialId, 101);
  EXPECT_EQ(Utf8(Record(Floor).SavedMaterialName), "M_Floor_Oak");
  EXPECT_FLOAT_EQ(BaseColor(Floor).R, 0x7F / 255.0f);
  EXPECT_FLOAT_EQ(BaseColor(Floor).G, 0x3F / 255.0f);
  EXPECT_FLOAT_EQ(BaseColor(Floor).B, 0x19 / 255.0f);
  EXPECT_FLOAT_EQ(Scalar(Floor, TEXT("UvRota")), 45.0f);
  // Saving again writes the same colour, however often the two alternate.
  for (int Round = 0; Round < 2; ++Round)
  {
    Record(Floor).bModified = true;
    UARMaterialManager::SaveConfig();
    ASSERT_TRUE(PumpUntil([this] { return !Record(Floor).bModified; }));
    EXPECT_EQ(ojson::parse(ReadBytes(ContentDir / "webdata/config.json"))["Materials"][Floor]["MaterialColor"], Hex);
  }

  // A saved material that is not in the content folder is downloaded at start, with its saved
  // parameters and without a tile to show progress on.
  StopRoom();
  fs::remove_all(ContentDir / "mat");
  ojson Config = ojson::parse(ReadBytes(ContentDir / "webdata/config.json"));
  Config["Materials"][Wall]["MaterialName"] = "M_Metal_Brass";
  Config["Materials"][Wall]["MaterialId"] = 121;
  Config["Materials"][Wall]["MaterialColor"] = "336699FF";
  Config["Materials"][Wall]["MaterialSize"] = 4.0;
  WriteBytes(ContentDir / "webdata/config.json", Config.dump(1, '\t'));
  StartRoom();
  EXPECT_FALSE(GProgressEditorBox.IsValid());
  ASSERT_TRUE(PumpUntil([this] { return ParentName(Wall) == "M_Metal_Brass"; }));
  EXPECT_TRUE(fs::exists(ContentDir / "mat" / "M_Metal_Brass.json"));
  EXPECT_FALSE(Record(Wall).bModified);
  EXPECT_EQ(Record(Wall).MaterialId, 121);
  EXPECT_FLOAT_EQ(BaseColor(Wall).G, 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("UvScale")), 4.0f);
  EXPECT_EQ(Errors, 0);
  EXPECT_TRUE(NoUnpackFolderLeft());
}

TEST_F(FMaterialApplyTest, APresentChoiceKeepsItsDefaultsAndARevertBringsBackTheSavedStateWithItsOwnEntry)
{
  // A material already in the folder, and a configuration whose entries are not in record order.
  WriteContentFile("mat/M_Local.json",
                   R"({"Kind": "Material", "ScalarParameters": {"sel": 0, "UvScale": 7}, "VectorParameters": {"BaseColor": [0.2, 0.4, 0.6, 1]}})");
  StartService();
  WriteContentFile("webdata/config.json", R"({"Scenes": {"DayTime": 12, "Weather": 0}, "Materials": [
      {"ObjectName": "Wall_Left", "MaterialIndex": 0, "MaterialId": 0, "MaterialShowName": "", "MaterialName": "MI_Wall",
       "MaterialColor": "FF000080", "MaterialSaturation": 1, "MaterialGray": 0.5, "MaterialCoarse": 2, "MaterialSize": 3,
       "MaterialDirection": 90},
      {"ObjectName": "Nobody", "MaterialIndex": 0, "MaterialName": "M_Local", "MaterialColor": "00FF00FF"},
      {"ObjectName": "Floor", "MaterialIndex": 0, "MaterialId": 0, "MaterialName": "../../x", "MaterialColor": "0000FFFF"}
    ]})");
  StartRoom();
  const std::string WallOwn = ParentName(Wall);
  const std::string FloorOwn = ParentName(Floor);
  // Each record takes the entry that names it; the entry with a hostile name is not taken.
  EXPECT_FLOAT_EQ(BaseColor(Wall).R, 1.0f);
  EXPECT_FLOAT_EQ(BaseColor(Wall).A, 0x80 / 255.0f);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("BaseMap_D")), 1.0f);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("BaseMap_In")), 0.5f);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("NormalIntensity")), 2.0f);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("UvScale")), 3.0f);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("UvRota")), 90.0f);
  EXPECT_EQ(Utf8(Record(Floor).SavedMaterialName), FloorOwn);
  EXPECT_FALSE(AnyMaterialModified());

  Choose(Wall, TEXT("M_Local"), 300);
  EXPECT_EQ(ParentName(Wall), "M_Local");
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("UvScale")), 7.0f);
  EXPECT_FLOAT_EQ(BaseColor(Wall).B, 0.6f);
  EXPECT_TRUE(Record(Wall).bModified);
  EXPECT_EQ(SlotMaterial(Wall), Record(Wall).MaterialInstance);
  Choose(Floor, TEXT("M_Local"), 300);
  EXPECT_TRUE(AnyMaterialModified());

  // One revert: the wall's saved material with its own entry's parameters.
  RestoreMaterialRecord(Wall);
  EXPECT_EQ(ParentName(Wall), WallOwn);
  EXPECT_FALSE(Record(Wall).bModified);
  EXPECT_EQ(SlotMaterial(Wall), Record(Wall).MaterialInstance);
  EXPECT_FLOAT_EQ(Scalar(Wall, TEXT("UvRota")), 90.0f);
  EXPECT_FLOAT_EQ(BaseColor(Wall).R, 1.0f);
  // Reverting all: the floor, never saved, gets its first material back.
  RevertModifiedMaterials();
  EXPECT_EQ(ParentName(Floor), FloorOwn);
  EXPECT_EQ(Utf8(Record(Floor).MaterialName), FloorOwn);
  EXPECT_EQ(Record(Floor).MaterialId, 0);
  EXPECT_FALSE(AnyMaterialModified());
  EXPECT_EQ(Errors, 0);
  RestoreMaterialRecord(-1);
  RestoreMaterialRecord(GMaterialRecords.Num());
}

// The process ids a hanging archiver wrote, one complete line each (a line still being written
// does not count).
std::vector<int> HangingPids(const fs::path& File)
{
  std::vector<int> Pids;
  std::string Text = ReadBytes(File);
  std::size_t Start = 0;
  for (std::size_t End = Text.find('\n'); End != std::string::npos; End = Text.find('\n', Start))
  {
    Pids.push_back(std::atoi(Text.substr(Start, End - Start).c_str()));
    Start = End + 1;
  }
  return Pids;
}

// Whether the process still runs: an ended child that nobody has reaped yet counts as ended.
bool IsRunning(int Pid)
{
  std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string Line;
  if (!std::getline(Stat, Line))
  {
    return false;
  }
  const std::size_t Paren = Line.rfind(')');
  return Paren != std::string::npos && Paren + 2 < Line.size() && Line[Paren + 2] != 'Z';
}

TEST_F(FMaterialApplyTest, AnArchiverThatNeverEndsIsEndedAfterItsTimeOrAtShutdown)
{
  // An archiver that hangs (as one waiting for a password would): a program of that name earlier
  // on PATH that sleeps and says who it is.
  const fs::path Bin = Root / "hanging bin";
  const fs::path PidFile = Root / "hanging.pids";
  WriteBytes(Bin / "7za", "#!/bin/sh\necho $$ >> \"" + PidFile.string() + "\"\nexec sleep 60\n");
  fs::permissions(Bin / "7za", fs::perms::owner_all);
  const std::string OldPath = std::getenv("PATH");
  setenv("PATH", (Bin.string() + ":" + OldPath).c_str(), 1);
  const double OldLimit = GArchiverTimeLimit;
  GArchiverTimeLimit = 0.5;
  StartService();
  StartRoom();
  const FShown Before = Shown(Floor);
  Choose(Floor, TEXT("M_Fabric_Linen"), 119);
  const bool bFailed = PumpUntil([this] { return Errors > 0; });
  // On a slow machine the time limit can end the first archiver before it wrote its id.
  const std::vector<int> FirstPids = HangingPids(PidFile);

  // The program shuts down while the archiver hangs: the shutdown ends it and its folder.
  GArchiverTimeLimit = OldLimit;
  Choose(Floor, TEXT("M_Fabric_Velvet"), 120);
  const bool bStarted = PumpUntil([&] { return HangingPids(PidFile).size() > FirstPids.size() && !NoUnpackFolderLeft(); });
  setenv("PATH", OldPath.c_str(), 1);
  ASSERT_TRUE(bFailed);
  EXPECT_EQ(Shown(Floor), Before);
  for (const int Pid : FirstPids)
  {
    EXPECT_FALSE(IsRunning(Pid)) << "the archiver was ended";
  }
  ASSERT_TRUE(bStarted);
  FCoreDelegates::BroadcastOnPreExit();
  EXPECT_FALSE(IsRunning(HangingPids(PidFile).back())) << "the archiver was ended";
  EXPECT_TRUE(NoUnpackFolderLeft());
  EXPECT_EQ(Errors, 1);
}

TEST_F(FMaterialApplyTest, ADownloadOvertakenByALevelChangeAppliesNothingAndLeavesNoFolder)
{
  StartService();
  for (const bool bWaitForTheArchive : {false, true})
  {
    SCOPED_TRACE(bWaitForTheArchive ? "during the archive's download" : "before the service's reply");
    StartRoom();
    const TCHAR* const Name = bWaitForTheArchive ? TEXT("M_Tile_Blue") : TEXT("M_Tile_Black");
    Choose(Floor, Name, bWaitForTheArchive ? 113 : 112);
    if (bWaitForTheArchive)
    {
      ASSERT_TRUE(PumpUntil([] { return GMaterialDownloadBusy > 0; }));
    }
    UGameplayStatics::OpenLevel(GVRPlayerController, FName(TEXT("/Game/Maps/Map_Room")));
    Tick(3);
    ASSERT_NE(GVRPlayerController, nullptr);
    const int32 NewFloor = FindMaterialRecord(TEXT("Floor"), 0);
    ASSERT_GE(NewFloor, 0);
    const FShown Before = Shown(NewFloor);
    PumpAWhile();
    EXPECT_EQ(Shown(NewFloor), Before);
    EXPECT_FALSE(fs::exists(ContentDir / "mat" / (Utf8(Name) + ".json")));
    EXPECT_TRUE(NoUnpackFolderLeft());
    EXPECT_EQ(GMaterialDownloadBusy, 0);
    EXPECT_EQ(Errors, 0);
    StopRoom();
  }
}
}  // namespace
