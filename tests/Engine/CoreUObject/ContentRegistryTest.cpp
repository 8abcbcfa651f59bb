// The content registry over a temporary content folder: kinds by JSON field and by extension,
// loading once per path, and assets that cannot load leaving nothing behind.
#include "CoreUObjectTestEnvironment.h"
#include "CoreUObjectTestTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
// Gives each test its own temporary folder and points the process-wide content directory at it, so
// /Game/ paths resolve to files the test has written.
class ContentRegistryTest : public testing::Test
{
protected:
  void SetUp() override
  {
    const testing::TestInfo* Info = testing::UnitTest::GetInstance()->current_test_info();
    // The test name and the process id keep tests that run at the same time in separate processes
    // out of each other's folders.
    Root = std::filesystem::temp_directory_path() /
           ("CoreUObjectTests_" + std::string(Info->name()) + "_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left.
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "Content");
    FPaths::SetGameContentDir(FromUtf8((Root / "Content").string()));
  }

  void TearDown() override
  {
    // The shared setting goes back to the regular test content before the folder it pointed to is
    // removed.
    FPaths::SetGameContentDir(FString(VR_TEST_CONTENT_DIR));
    std::filesystem::remove_all(Root);
  }

  // The path is relative to Root, not to Content, so a test can also place a file outside the
  // content folder.
  void Write(const std::string& RelativePath, const std::string& Text) const
  {
    const std::filesystem::path Path = Root / RelativePath;
    std::filesystem::create_directories(Path.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the loader opens it.
    std::ofstream(Path, std::ios::binary) << Text;
  }

  std::filesystem::path Root;
};

// Builds the JSON of a blueprint asset. Functions is pasted in as raw JSON, so the caller passes a
// whole value such as "[]", or a wrong one such as an array whose "Parameters" is 3.
std::string Blueprint(const std::string& Parent, const std::string& Functions)
{
  return R"({ "Kind": "Blueprint", "ParentClass": ")" + Parent + R"(", "Functions": )" + Functions + " }";
}
}  // namespace

TEST_F(ContentRegistryTest, ABrokenClassAssetLoadsNothingAndSaysWhy)
{
  const std::string Parent = "/Script/CoreUObjectTests.TestCharacter";
  struct FCase
  {
    const char* Asset;
    std::string Text;
    const char* Reason;
  };
  // The cases run from the outside in: the JSON itself, the kind, the parent class, then the
  // functions and their parameters. Most texts differ from a valid asset in one place, so the
  // reason logged belongs to that place. "Twice" uses F and f, because function names are compared
  // without regard to case.
  const FCase Cases[] = {
      {"NotJson", "{ \"Kind\": ", "is not a JSON object"},
      {"NotAnObject", "[1, 2]", "is not a JSON object"},
      {"NoKind", R"({ "ParentClass": "/Script/CoreUObjectTests.TestCharacter" })", "names no \"Kind\""},
      {"UnknownKind", R"({ "Kind": "Spaceship" })", "unknown kind \"Spaceship\""},
      {"NoParent", R"({ "Kind": "Blueprint" })", "names no \"ParentClass\""},
      {"MissingParent", Blueprint("/Script/CoreUObjectTests.Nobody", "[]"), "parent class /Script/CoreUObjectTests.Nobody was not found"},
      {"StructParent", Blueprint("/Script/CoreUObjectTests.TestStyle", "[]"), "is a ScriptStruct, not a Class"},
      {"BadType", Blueprint(Parent, R"([{ "Name": "F", "Handler": "H", "Parameters": [{ "Name": "P", "Type": "double" }] }])"),
       "has the unknown type \"double\""},
      {"NoHandler", Blueprint(Parent, R"([{ "Name": "F" }])"), "function F names no \"Handler\""},
      {"Twice", Blueprint(Parent, R"([{ "Name": "F", "Handler": "H" }, { "Name": "f", "Handler": "H" }])"), "declared twice"},
      {"SameParam", Blueprint(Parent, R"([{ "Name": "F", "Handler": "H", "Parameters": [{ "Name": "A", "Type": "bool" }, { "Name": "A", "Type": "bool" }] }])"),
       "two parameters named A"},
      {"ParamsNotArray", Blueprint(Parent, R"([{ "Name": "F", "Handler": "H", "Parameters": 3 }])"), "are not an array"},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Asset);
    Write(std::string("Content/Broken/") + Case.Asset + ".json", Case.Text);
    // A new capture for each case, so that a message logged for an earlier one cannot satisfy the
    // check.
    FLogCapture Log;
    const FString PackageName = FString(TEXT("/Game/Broken/")) + FromUtf8(Case.Asset);
    // The class inside a blueprint package carries the suffix _C: the case NoKind asks for
    // /Game/Broken/NoKind.NoKind_C.
    const FString ClassPath = PackageName + TEXT(".") + FromUtf8(Case.Asset) + TEXT("_C");
    // Asking for UObject accepts any class, so a null result comes from the broken asset and not
    // from a mismatch with the requested base.
    EXPECT_EQ(LoadClass<UObject>(nullptr, *ClassPath), nullptr);
    EXPECT_TRUE(Log.Contains(Case.Reason)) << Log.All();
    // A failed load must also take away the package it had begun, or a later lookup would find an
    // empty one.
    EXPECT_EQ(FindPackage(nullptr, *PackageName), nullptr);
  }
}

TEST_F(ContentRegistryTest, BlueprintParentsCanBeBlueprintsButNotACycle)
{
  Write("Content/Chain/BP_Base.json", Blueprint("/Script/CoreUObjectTests.TestCharacter", R"([{ "Name": "Base", "Handler": "H" }])"));
  // The parent is named by its package path alone. This blueprint declares no functions, so
  // finding Base on it below proves that the lookup goes on to the parent.
  Write("Content/Chain/BP_Derived.json", Blueprint("/Game/Chain/BP_Base", "[]"));
  Write("Content/Cycle/BP_A.json", Blueprint("/Game/Cycle/BP_B", "[]"));
  Write("Content/Cycle/BP_B.json", Blueprint("/Game/Cycle/BP_A", "[]"));

  UClass* Derived = LoadClass<ATestCharacter>(nullptr, TEXT("/Game/Chain/BP_Derived.BP_Derived_C"));
  ASSERT_NE(Derived, nullptr);
  EXPECT_NE(Derived->FindFunctionByName(FName(TEXT("Base"))), nullptr);

  FLogCapture Log;
  // Loading BP_A needs BP_B, which needs BP_A again. The load has to notice this and return null
  // instead of recursing without end, and neither package may stay behind.
  EXPECT_EQ(LoadClass<ATestCharacter>(nullptr, TEXT("/Game/Cycle/BP_A.BP_A_C")), nullptr);
  EXPECT_EQ(FindPackage(nullptr, TEXT("/Game/Cycle/BP_A")), nullptr);
  EXPECT_EQ(FindPackage(nullptr, TEXT("/Game/Cycle/BP_B")), nullptr);
}

TEST_F(ContentRegistryTest, KindsLoadOncePerPathAndFailedLoadsLeaveNothing)
{
  int32 JsonLoads = 0;
  int32 FileLoads = 0;
  // A weak pointer does not keep the object alive, so it can show whether the failed load's object
  // was destroyed.
  TWeakObjectPtr<UObject> MadeByFailedLoad;
  FContentRegistry::Get().RegisterJsonKind(TEXT("TestThing"), [&JsonLoads](const FAssetLoadContext& Context) -> UObject* {
    ++JsonLoads;
    // Created before "Fine" is looked at, so the failing asset leaves an object in the package for
    // the registry to clean up.
    UTestManager* Thing = NewObject<UTestManager>(Context.Package, FName(Context.AssetName), RF_Public);
    return Context.Json->GetBoolField(TEXT("Fine")) ? Thing : nullptr;
  });
  FContentRegistry::Get().RegisterFileKind(TEXT("png"), [&FileLoads, &MadeByFailedLoad](const FAssetLoadContext& Context) -> UObject* {
    ++FileLoads;
    // Assets found by extension have no JSON; the loader works from the file name instead.
    EXPECT_FALSE(Context.Json.IsValid());
    EXPECT_TRUE(Context.Filename.EndsWith(TEXT(".png")));
    UTestComponent* Texture = NewObject<UTestComponent>(Context.Package, FName(Context.AssetName), RF_Public);
    if (Context.AssetName == TEXT("Broken"))
    {
      MadeByFailedLoad = Texture;
      return nullptr;
    }
    return Texture;
  });

  // The kind is written in lower case but registered as TestThing, so this load also shows that
  // kinds match without regard to case.
  Write("Content/Things/Thing.json", R"({ "Kind": "testthing", "Fine": true })");
  Write("Content/Things/Spoilt.json", R"({ "Kind": "TestThing", "Fine": false })");
  Write("Content/Textures/Wall.png", "not really an image");
  Write("Content/Textures/Broken.png", "not really an image");

  UTestManager* Thing = LoadObject<UTestManager>(nullptr, TEXT("/Game/Things/Thing"));
  ASSERT_NE(Thing, nullptr);
  // The short path and the full package.object path mean the same asset. The second request finds
  // the loaded object, so the loader has still run just once.
  EXPECT_EQ(LoadObject<UTestManager>(nullptr, TEXT("/Game/Things/Thing.Thing")), Thing);
  EXPECT_EQ(JsonLoads, 1);
  EXPECT_EQ(Thing->GetOuter(), FindPackage(nullptr, TEXT("/Game/Things/Thing")));

  UTestComponent* Wall = LoadObject<UTestComponent>(nullptr, TEXT("/Game/Textures/Wall"));
  ASSERT_NE(Wall, nullptr);
  EXPECT_EQ(LoadObject<UTestComponent>(nullptr, TEXT("/Game/Textures/Wall")), Wall);
  EXPECT_EQ(FileLoads, 1);
  FString Filename;
  // Maps a package name to the file behind it, and here has to find the extension as well, since
  // the name does not carry one.
  EXPECT_TRUE(FContentRegistry::Get().FindPackageFile(TEXT("/Game/Textures/Wall"), Filename));
  EXPECT_TRUE(Filename.EndsWith(TEXT("Content/Textures/Wall.png")));

  FLogCapture Log;
  EXPECT_EQ(LoadObject<UTestManager>(nullptr, TEXT("/Game/Things/Spoilt")), nullptr);
  EXPECT_EQ(LoadObject<UTestComponent>(nullptr, TEXT("/Game/Textures/Broken")), nullptr);
  // The loader returned null after creating this object, so the registry had to destroy it along
  // with its package.
  EXPECT_FALSE(MadeByFailedLoad.IsValid());
  EXPECT_EQ(FindPackage(nullptr, TEXT("/Game/Things/Spoilt")), nullptr);
  EXPECT_TRUE(Log.Contains("The asset /Game/Things/Spoilt did not load")) << Log.All();

  // The asset is there, but not of the class asked for.
  EXPECT_EQ(LoadObject<UTestComponent>(nullptr, TEXT("/Game/Things/Thing")), nullptr);
  EXPECT_TRUE(Log.Contains("'/Game/Things/Thing' is a TestManager, not a TestComponent"));

  // The outermost object is the package, and destroying it removes the asset with it, so nothing
  // loaded from this test's folder remains for later tests.
  DestroyObject(Thing->GetOutermost());
  DestroyObject(Wall->GetOutermost());
}

TEST_F(ContentRegistryTest, NamesOutsideTheContentFolderAreRefused)
{
  // Placed beside the Content folder, so the first path below would lead to a real, valid
  // blueprint if ".." were followed.
  Write("Secret.json", R"({ "Kind": "Blueprint", "ParentClass": "/Script/CoreUObjectTests.TestCharacter" })");
  FLogCapture Log;
  // The four forms are a step to the parent folder, an empty path segment, backslashes as
  // separators, and a name with nothing after the root.
  for (const TCHAR* Path : {TEXT("/Game/../Secret.Secret_C"), TEXT("/Game//Secret"), TEXT("/Game/a\\..\\..\\Secret"),
                            TEXT("/Game/")})
  {
    SCOPED_TRACE(ToUtf8(FString(Path)));
    EXPECT_EQ(LoadObject<UObject>(nullptr, Path), nullptr);
  }
  EXPECT_TRUE(Log.Contains("is not a content package name")) << Log.All();
  // A well-formed name with no file behind it is a different case: it is looked up, and the log
  // says the object was not found.
  EXPECT_EQ(LoadObject<UObject>(nullptr, TEXT("/Game/Nowhere/Nothing")), nullptr);
  EXPECT_TRUE(Log.Contains("Failed to find object 'Object /Game/Nowhere/Nothing'"));
  // An empty path gives null as well.
  EXPECT_EQ(LoadObject<UObject>(nullptr, TEXT("")), nullptr);
}

TEST_F(ContentRegistryTest, AnAssetWrittenAfterAMissLoadsThen)
{
  // Downloaded assets appear while the program runs: a miss is looked up again every time.
  FContentRegistry::Get().RegisterJsonKind(TEXT("LateThing"), [](const FAssetLoadContext& Context) -> UObject* {
    return NewObject<UTestManager>(Context.Package, FName(Context.AssetName), RF_Public);
  });
  // The kind is registered but the file does not exist yet. This miss must leave neither a package
  // nor a remembered failure, or the same request after the write would fail too.
  EXPECT_EQ(LoadObject<UTestManager>(nullptr, TEXT("/Game/mat/Late.Late")), nullptr);
  EXPECT_EQ(FindPackage(nullptr, TEXT("/Game/mat/Late")), nullptr);
  Write("Content/mat/Late.json", R"({ "Kind": "LateThing" })");
  UTestManager* Late = LoadObject<UTestManager>(nullptr, TEXT("/Game/mat/Late.Late"));
  ASSERT_NE(Late, nullptr);
  EXPECT_TRUE(Late->GetName() == TEXT("Late"));
  DestroyObject(Late->GetOutermost());
}
