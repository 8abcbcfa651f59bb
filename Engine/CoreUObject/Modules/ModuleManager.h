// FModuleManager: the modules linked into the program. Each registers itself at static
// initialisation through an FStaticallyLinkedModuleRegistrant (IMPLEMENT_MODULE and friends);
// LoadModule makes the module object through its initializer, starts it, and constructs the
// classes it queued when the object system runs already. The primary game module also gives the
// program its game name (FApp::GetGameName).
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Delegates/Delegate.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Modules/ModuleInterface.h"
#include "Templates/UniquePtr.h"
#include "UObject/NameTypes.h"

DECLARE_LOG_CATEGORY_EXTERN(LogModuleManager, Log, All);

/** Makes the module object of a statically linked module. */
DECLARE_DELEGATE_RetVal(IModuleInterface*, FInitializeStaticallyLinkedModule);

class FModuleManager
{
public:
  static FModuleManager& Get();

  void RegisterStaticallyLinkedModule(FName InModuleName, const FInitializeStaticallyLinkedModule& InInitializerDelegate);

  /** The module, loaded now when it was not yet; null (and a warning) when no module of that name
   *  is linked in. */
  IModuleInterface* LoadModule(FName InModuleName);
  /** LoadModule as the module's own class; the caller names the class the module was registered
   *  with. */
  template <class ModuleClass>
  static ModuleClass* LoadModulePtr(FName InModuleName)
  {
    return static_cast<ModuleClass*>(Get().LoadModule(InModuleName));
  }
  bool IsModuleLoaded(FName InModuleName) const;
  /** The loaded module, or null. */
  IModuleInterface* GetModule(FName InModuleName) const;
  /** The names of the registered modules, in registration order. */
  void FindModules(TArray<FName>& OutModules) const;

  /** Shuts the loaded modules down, last loaded first, and deletes them. */
  void UnloadModulesAtShutdown();

private:
  FModuleManager() = default;

  TArray<TPair<FName, FInitializeStaticallyLinkedModule>> Registered;
  TArray<TPair<FName, TUniquePtr<IModuleInterface>>> Loaded;
};

/** Registers a module of type ModuleClass at static initialisation; its initializer makes a new
 *  ModuleClass when the module manager loads the module. */
template <class ModuleClass>
class FStaticallyLinkedModuleRegistrant
{
public:
  explicit FStaticallyLinkedModuleRegistrant(const ANSICHAR* InModuleName)
  {
    FModuleManager::Get().RegisterStaticallyLinkedModule(
        FName(InModuleName),
        FInitializeStaticallyLinkedModule::CreateRaw(this, &FStaticallyLinkedModuleRegistrant::InitializeModuleImpl));
  }

  IModuleInterface* InitializeModuleImpl() { return new ModuleClass(); }
};

/** Sets the game's name at static initialisation. */
struct FPrimaryGameModuleName
{
  explicit FPrimaryGameModuleName(const TCHAR* GameName) { FApp::SetGameName(GameName); }
};

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName) \
  static FStaticallyLinkedModuleRegistrant<ModuleImplClass> ModuleRegistrant##ModuleName(#ModuleName);

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

/** The game's own module; GameName becomes FApp::GetGameName. */
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName) \
  IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName)                          \
  static FPrimaryGameModuleName PrimaryGameModuleName##ModuleName(TEXT(GameName));
