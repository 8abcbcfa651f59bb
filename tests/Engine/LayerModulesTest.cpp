// Every module of the platform layer registers with the one module manager, and the modules that
// hand out a service hand out the loaded module object.
#include "DesktopPlatformModule.h"
#include "HttpModule.h"
#include "IImageWrapperModule.h"
#include "Modules/ModuleManager.h"
#include "RendererModule.h"

#include <gtest/gtest.h>

TEST(LayerModules, EveryModuleIsFoundThroughTheModuleManager)
{
  FModuleManager& Manager = FModuleManager::Get();
  TArray<FName> Registered;
  Manager.FindModules(Registered);
  for (const TCHAR* Name : {TEXT("Core"), TEXT("Json"), TEXT("CoreUObject"), TEXT("InputCore"), TEXT("SlateCore"),
                            TEXT("Slate"), TEXT("ImageWrapper"), TEXT("HTTP"), TEXT("Engine"), TEXT("Renderer"),
                            TEXT("WebBrowser"), TEXT("DesktopPlatform"), TEXT("Testing")})
  {
    SCOPED_TRACE(std::string(TCHAR_TO_UTF8(Name)));
    EXPECT_TRUE(Registered.Contains(FName(Name)));
    EXPECT_NE(Manager.LoadModule(Name), nullptr);
    EXPECT_TRUE(Manager.IsModuleLoaded(Name));
  }

  EXPECT_EQ(&FHttpModule::Get(), Manager.GetModule(TEXT("HTTP")));
  EXPECT_EQ(&IImageWrapperModule::Get(), &FModuleManager::LoadModuleChecked<IImageWrapperModule>(TEXT("ImageWrapper")));
  EXPECT_EQ(FDesktopPlatformModule::Get(),
            FModuleManager::LoadModulePtr<FDesktopPlatformModule>(TEXT("DesktopPlatform"))->GetSingleton());

  Manager.UnloadModulesAtShutdown();
  EXPECT_FALSE(Manager.IsModuleLoaded(TEXT("Renderer")));
  // A service asked for after the shutdown loads its module anew.
  EXPECT_NE(IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG), nullptr);
  EXPECT_TRUE(Manager.IsModuleLoaded(TEXT("ImageWrapper")));
}
