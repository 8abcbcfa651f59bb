// Statically linked modules: registered at static initialisation, loaded once, the primary game
// module naming the game.
#include "CoreUObjectTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Counts its startups and shutdowns in statics, so the test can still read them after the module
// has been unloaded.
class FCountingGameModule : public FDefaultGameModuleImpl
{
public:
  void StartupModule() override { ++Startups; }
  void ShutdownModule() override { ++Shutdowns; }

  static int32 Startups;
  static int32 Shutdowns;
};

int32 FCountingGameModule::Startups = 0;
int32 FCountingGameModule::Shutdowns = 0;
}  // namespace

IMPLEMENT_PRIMARY_GAME_MODULE(FCountingGameModule, CoreUObjectTestGame, "CoreUObjectTestGame");
IMPLEMENT_MODULE(FDefaultModuleImpl, CoreUObjectTestPlain);

TEST(ModuleManager, StaticallyLinkedModulesLoadOnceAndTheGameModuleNamesTheGame)
{
  // Checked before the first LoadModule call: the name comes from registering the module, not from
  // starting it.
  EXPECT_EQ(FString(FApp::GetGameName()), FString(TEXT("CoreUObjectTestGame")));

  FModuleManager& Manager = FModuleManager::Get();
  TArray<FName> Modules;
  Manager.FindModules(Modules);
  EXPECT_TRUE(Modules.Contains(FName(TEXT("CoreUObjectTestGame"))));
  // A registered module is listed by FindModules but is not loaded until it is asked for.
  EXPECT_FALSE(Manager.IsModuleLoaded(FName(TEXT("CoreUObjectTestGame"))));

  IModuleInterface* Game = Manager.LoadModule(FName(TEXT("CoreUObjectTestGame")));
  ASSERT_NE(Game, nullptr);
  EXPECT_TRUE(Game->IsGameModule());
  EXPECT_EQ(FCountingGameModule::Startups, 1);
  // A second load returns the same instance without running StartupModule again, so Startups stays
  // at 1.
  EXPECT_EQ(Manager.LoadModule(FName(TEXT("CoreUObjectTestGame"))), Game);
  EXPECT_EQ(FCountingGameModule::Startups, 1);
  // The lower-case spelling matches because FName comparison ignores case.
  EXPECT_EQ(Manager.GetModule(FName(TEXT("coreuobjecttestgame"))), Game);

  IModuleInterface* Plain = Manager.LoadModule(FName(TEXT("CoreUObjectTestPlain")));
  ASSERT_NE(Plain, nullptr);
  EXPECT_EQ(FModuleManager::LoadModulePtr<IModuleInterface>(FName(TEXT("CoreUObjectTestPlain"))), Plain);
  EXPECT_FALSE(Plain->IsGameModule());

  // The capture has to be open before the failing load, which reports the unknown name in the log
  // and returns null.
  FTestLogCapture Log;
  EXPECT_EQ(Manager.LoadModule(FName(TEXT("NotLinked"))), nullptr);
  EXPECT_TRUE(Log.Contains("No module named NotLinked"));

  // Comes last because it unloads the modules that the checks above rely on.
  Manager.UnloadModulesAtShutdown();
  EXPECT_EQ(FCountingGameModule::Shutdowns, 1);
  EXPECT_FALSE(Manager.IsModuleLoaded(FName(TEXT("CoreUObjectTestGame"))));
}
