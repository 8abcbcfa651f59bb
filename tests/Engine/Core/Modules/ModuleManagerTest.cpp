// Statically linked modules: registered at static initialisation, loaded once, the primary game
// module naming the game, the loaded-objects hook, and shutdown in reverse order of loading.
#include "../CoreTestPrinters.h"
#include "LogCapture.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The log is built at its first use, so it does not depend on the order of static initialisation.
// The tests share it, and each test that reads it clears it first.
std::vector<std::string>& Events()
{
  static std::vector<std::string> Log;
  return Log;
}

// Records its start-up and shut-down under its own name.
template <int Index>
class FRecordingModule : public FDefaultModuleImpl
{
public:
  void StartupModule() override { Events().push_back("start " + std::to_string(Index)); }
  void ShutdownModule() override { Events().push_back("stop " + std::to_string(Index)); }
};

// Index 0 makes its events read "start 0" and "stop 0", apart from those of the modules 1 and 2.
class FRecordingGameModule : public FRecordingModule<0>
{
public:
  bool IsGameModule() const override { return true; }
};
}  // namespace

IMPLEMENT_PRIMARY_GAME_MODULE(FRecordingGameModule, CoreTestGame, "CoreTestGame");
IMPLEMENT_MODULE(FRecordingModule<1>, CoreTestFirst);
IMPLEMENT_MODULE(FRecordingModule<2>, CoreTestSecond);

TEST(ModuleManager, StaticallyLinkedModulesLoadOnceAndTheGameModuleNamesTheGame)
{
  // The name is known before the module is loaded, so it comes from the registration and not from
  // StartupModule.
  EXPECT_EQ(ToUtf8(FApp::GetGameName()), "CoreTestGame");

  FModuleManager& Manager = FModuleManager::Get();
  TArray<FName> Modules;
  Manager.FindModules(Modules);
  EXPECT_TRUE(Modules.Contains(FName(TEXT("Core"))));
  EXPECT_TRUE(Modules.Contains(FName(TEXT("CoreTestGame"))));
  EXPECT_FALSE(Manager.IsModuleLoaded(FName(TEXT("CoreTestGame"))));

  Events().clear();
  IModuleInterface* Game = Manager.LoadModule(FName(TEXT("CoreTestGame")));
  ASSERT_NE(Game, nullptr);
  EXPECT_TRUE(Game->IsGameModule());
  // A repeated load hands back the running instance. A second start would show up as another
  // "start 0" in the log below.
  EXPECT_EQ(Manager.LoadModule(FName(TEXT("CoreTestGame"))), Game);
  EXPECT_EQ(Manager.GetModule(FName(TEXT("coretestgame"))), Game) << "module names ignore case";
  EXPECT_EQ(&FModuleManager::LoadModuleChecked<FRecordingGameModule>(TEXT("CoreTestGame")), Game);
  EXPECT_EQ(Events(), (std::vector<std::string>{"start 0"})) << "a module starts once";

  FLogCapture Log;
  EXPECT_EQ(Manager.LoadModule(FName(TEXT("NotLinked"))), nullptr);
  EXPECT_TRUE(Log.Contains("No module named NotLinked is linked into the program")) << Log.All();

  // Besides being tested, this leaves the shared manager without the game module for the tests
  // that follow.
  Manager.UnloadModulesAtShutdown();
  EXPECT_EQ(Events(), (std::vector<std::string>{"start 0", "stop 0"}));
  EXPECT_FALSE(Manager.IsModuleLoaded(FName(TEXT("CoreTestGame"))));
}

TEST(ModuleManager, TheHookRunsAfterEachStartupAndShutdownMirrorsTheLoadingOrder)
{
  FModuleManager& Manager = FModuleManager::Get();
  Events().clear();
  // The hook writes to the same log as the modules, which makes its place between their start-ups
  // visible.
  Manager.SetProcessLoadedObjectsCallback([] { Events().push_back("hook"); });
  // Second is loaded before First, so the expected order can come neither from the names nor from
  // the order of registration.
  ASSERT_NE(Manager.LoadModule(TEXT("CoreTestSecond")), nullptr);
  ASSERT_NE(Manager.LoadModule(TEXT("CoreTestFirst")), nullptr);
  // A module that is already loaded adds neither a start nor a hook call to the log.
  Manager.LoadModule(TEXT("CoreTestFirst"));
  Manager.SetProcessLoadedObjectsCallback(nullptr);
  Manager.UnloadModulesAtShutdown();
  EXPECT_EQ(Events(), (std::vector<std::string>{"start 2", "hook", "start 1", "hook", "stop 1", "stop 2"}));
}

TEST(ModuleManagerDeathTest, ACheckedLoadOfAModuleNotLinkedIsFatal)
{
  // The statement runs in a child process, so the fatal error does not end the suite. The text is
  // matched against the child's error output.
  EXPECT_DEATH(FModuleManager::LoadModuleChecked<IModuleInterface>(TEXT("NotLinked")), "NotLinked is not linked");
}
