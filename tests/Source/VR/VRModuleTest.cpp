// The game module registers itself as the primary game module "VR" without any code naming it.
#include "Misc/App.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

TEST(VRModule, RegistersAsThePrimaryGameModule)
{
  TArray<FName> Modules;
  FModuleManager::Get().FindModules(Modules);
  EXPECT_TRUE(Modules.Contains(FName(TEXT("VR"))));
  IModuleInterface* Module = FModuleManager::Get().LoadModule(FName(TEXT("VR")));
  ASSERT_NE(Module, nullptr);
  EXPECT_TRUE(Module->IsGameModule());
  EXPECT_EQ(FString(FApp::GetGameName()), FString(TEXT("VR")));
}
