// The temporary game content folder of the game's suites.
#include "GameContentFixture.h"

#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Misc/Paths.h"
#include "UObject/UObjectGlobals.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

// Starts the object system on its own copy of the demo content, once for the whole test program.
void FDemoObjectSystemEnvironment::SetUp()
{
  // The process id keeps test programs that run side by side in separate folders.
  Folder = std::filesystem::temp_directory_path() / ("vr-game-start-" + std::to_string(getpid()));
  std::filesystem::remove_all(Folder);
  std::filesystem::copy(VR_DEMO_CONTENT, Folder, std::filesystem::copy_options::recursive);
  // This must come before UObjectInitialize, so that class lookups made once at start-up search
  // the copy.
  FPaths::SetGameContentDir(FromUtf8((Folder.string() + "/").c_str()));
  UObjectInitialize();
}

void FDemoObjectSystemEnvironment::TearDown()
{
  std::filesystem::remove_all(Folder);
}

void FGameContentFixture::SetUp()
{
  // The process id separates parallel programs and the test's name separates tests within one
  // program.
  const std::string Name = "vr-game-content-" + std::to_string(getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  ContentDir = std::filesystem::temp_directory_path() / Name;
  std::filesystem::remove_all(ContentDir);
  std::filesystem::create_directories(ContentDir);
  FPaths::SetGameContentDir(FromUtf8((ContentDir.string() + "/").c_str()));
}

void FGameContentFixture::TearDown()
{
  // With an error code the removal does not throw, so a leftover folder cannot fail a test that
  // has passed.
  std::error_code Ignored;
  std::filesystem::remove_all(ContentDir, Ignored);
}

void FGameContentFixture::CopyDemoContent()
{
  // Existing files are overwritten, so a test must write its own variants after this call or lose
  // them to demo files of the same name.
  std::filesystem::copy(VR_DEMO_CONTENT, ContentDir,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void FGameContentFixture::WriteContentFile(const std::string& Relative, const std::string& Text) const
{
  const std::filesystem::path Path = ContentDir / Relative;
  std::filesystem::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

std::string FGameContentFixture::ReadContentFile(const std::string& Relative) const
{
  std::ifstream In(ContentDir / Relative, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

bool FGameContentFixture::ContentFileExists(const std::string& Relative) const
{
  return std::filesystem::exists(ContentDir / Relative);
}

void FGameContentFixture::SetOpenLevelName(const std::string& LevelName) const
{
  // This replaces the whole settings file, leaving every other key absent. The name goes in
  // unescaped, so it must hold no quote or backslash.
  WriteContentFile("Config/vr_setting.data", "{ \"OpenLevelName\": \"" + LevelName + "\" }");
}

void DestroyTestEngine()
{
  if (GEngine)
  {
    GEngine->Shutdown();
    DestroyObject(GEngine);
    // The null lets a second call do nothing.
    GEngine = nullptr;
  }
}
