// FModuleManager: the one registry of the modules linked into the program, the layer's own and
// the game's. Each module registers itself at static initialisation with IMPLEMENT_MODULE (an
// FStaticallyLinkedModuleRegistrant); LoadModule makes the module object through its initializer
// and starts it. Layers above Core hook in through the loaded-objects callback (the object system
// constructs the classes a newly loaded module queued). The primary game module also gives the
// program its game name (FApp::GetGameName).
#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/StringConv.h"
#include "Delegates/Delegate.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Misc/AssertionMacros.h"
#include "Modules/ModuleInterface.h"
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"
#include "UObject/NameTypes.h"

#include <mutex>

DECLARE_LOG_CATEGORY_EXTERN(LogModuleManager, Log, All);

/** Makes the module object of a statically linked module. */
DECLARE_DELEGATE_RetVal(IModuleInterface*, FInitializeStaticallyLinkedModule);

class FModuleManager
{
public:
  static FModuleManager& Get();

  void RegisterStaticallyLinkedModule(FName InModuleName, const FInitializeStaticallyLinkedModule& InInitializerDelegate);

  /** The module, loaded now when it was not yet; null (and a warning) when no module of that name
   *  is linked in. Safe from any thread; a module's start-up runs on the thread that loads it. */
  IModuleInterface* LoadModule(FName InModuleName);
  /** LoadModule as the module's own class; the caller names the class the module was registered
   *  with. */
  template <class ModuleClass>
  static ModuleClass* LoadModulePtr(FName InModuleName)
  {
    return static_cast<ModuleClass*>(Get().LoadModule(InModuleName));
  }
  /** The same for a module the program cannot run without: a module that is not linked in is a
   *  fatal error. */
  template <class ModuleClass>
  static ModuleClass& LoadModuleChecked(FName InModuleName)
  {
    IModuleInterface* Module = Get().LoadModule(InModuleName);
    checkf(Module != nullptr, "The module %s is not linked into the program", TCHAR_TO_UTF8(*InModuleName.ToString()));
    return static_cast<ModuleClass&>(*Module);
  }
  bool IsModuleLoaded(FName InModuleName) const;
  /** The loaded module, or null. */
  IModuleInterface* GetModule(FName InModuleName) const;
  /** The names of the registered modules, in registration order. */
  void FindModules(TArray<FName>& OutModules) const;

  /** Run after each module's start-up (the object system sets it when it starts, to construct the
   *  classes the module queued). */
  void SetProcessLoadedObjectsCallback(TFunction<void()> InCallback);

  /** Shuts the loaded modules down, last loaded first, and deletes them. A program calls it at the
   *  end of its shutdown; what is still loaded at exit is shut down then, in the same order, before
   *  the statics each module used at its start-up are destroyed. */
  void UnloadModulesAtShutdown();

private:
  FModuleManager() = default;

  IModuleInterface* FindLoaded(FName InModuleName) const;
  /** Shuts the last loaded module down; false when none is loaded. */
  bool UnloadLastModule();
  static void UnloadLastModuleAtExit();

  mutable std::recursive_mutex Mutex;
  TArray<TPair<FName, FInitializeStaticallyLinkedModule>> Registered;
  TArray<TPair<FName, TUniquePtr<IModuleInterface>>> Loaded;
  TFunction<void()> ProcessLoadedObjects;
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
