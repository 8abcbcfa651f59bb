// The module manager.
#include "Modules/ModuleManager.h"

#include <cstdlib>

// Keeps two lists: the initializers registered by name, and the module objects made from them in
// load order. Loading looks a name up in the first list, adds the new object to the second, starts
// it and then runs the callback. Unloading takes objects off the end of the second list, either in
// a loop at shutdown or one per exit handler.
DEFINE_LOG_CATEGORY(LogModuleManager);

FModuleManager& FModuleManager::Get()
{
  // Registrants run during static initialisation; the manager lives until the process ends.
  static FModuleManager* const Instance = new FModuleManager();
  return *Instance;
}

void FModuleManager::RegisterStaticallyLinkedModule(FName InModuleName,
                                                    const FInitializeStaticallyLinkedModule& InInitializerDelegate)
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  for (TPair<FName, FInitializeStaticallyLinkedModule>& Entry : Registered)
  {
    if (Entry.Key == InModuleName)
    {
      // Registering a name again replaces its initializer but keeps its place in the list; an
      // object already loaded stays as it is.
      Entry.Value = InInitializerDelegate;
      return;
    }
  }
  Registered.Add(TPair<FName, FInitializeStaticallyLinkedModule>(InModuleName, InInitializerDelegate));
}

IModuleInterface* FModuleManager::LoadModule(FName InModuleName)
{
  // Held through start-up and callback, so other threads wait for a fully started module. Being
  // recursive, it lets a start-up load further modules on the same thread.
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  if (IModuleInterface* Existing = FindLoaded(InModuleName))
  {
    return Existing;
  }
  const FInitializeStaticallyLinkedModule* Initializer = nullptr;
  for (const TPair<FName, FInitializeStaticallyLinkedModule>& Entry : Registered)
  {
    if (Entry.Key == InModuleName)
    {
      Initializer = &Entry.Value;
    }
  }
  if (!Initializer || !Initializer->IsBound())
  {
    UE_LOG(LogModuleManager, Warning, TEXT("No module named %s is linked into the program"), *InModuleName.ToString());
    return nullptr;
  }
  IModuleInterface* Module = Initializer->Execute();
  if (!Module)
  {
    UE_LOG(LogModuleManager, Warning, TEXT("The module %s made no module object"), *InModuleName.ToString());
    return nullptr;
  }
  // Stored before StartupModule, so a nested load of the same name finds this object instead of
  // making a second one. A module loaded during the start-up lands behind this one and is
  // therefore shut down first.
  Loaded.Add(TPair<FName, TUniquePtr<IModuleInterface>>(InModuleName, TUniquePtr<IModuleInterface>(Module)));
  Module->StartupModule();
  // Registered after the start-up, so that at exit this module goes before every static its
  // start-up made (exit handlers and static destructors run in reverse order of their making).
  std::atexit(&FModuleManager::UnloadLastModuleAtExit);
  if (ProcessLoadedObjects)
  {
    ProcessLoadedObjects();
  }
  return Module;
}

bool FModuleManager::IsModuleLoaded(FName InModuleName) const
{
  return GetModule(InModuleName) != nullptr;
}

IModuleInterface* FModuleManager::GetModule(FName InModuleName) const
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  return FindLoaded(InModuleName);
}

// Takes no lock itself; the caller must hold Mutex.
IModuleInterface* FModuleManager::FindLoaded(FName InModuleName) const
{
  for (const TPair<FName, TUniquePtr<IModuleInterface>>& Entry : Loaded)
  {
    if (Entry.Key == InModuleName)
    {
      return Entry.Value.Get();
    }
  }
  return nullptr;
}

// Appends to OutModules without emptying it first.
void FModuleManager::FindModules(TArray<FName>& OutModules) const
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  for (const TPair<FName, FInitializeStaticallyLinkedModule>& Entry : Registered)
  {
    OutModules.Add(Entry.Key);
  }
}

// Affects later loads only; modules already loaded do not trigger the callback. An empty function
// turns it off.
void FModuleManager::SetProcessLoadedObjectsCallback(TFunction<void()> InCallback)
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  ProcessLoadedObjects = std::move(InCallback);
}

void FModuleManager::UnloadModulesAtShutdown()
{
  while (UnloadLastModule())
  {
  }
}

bool FModuleManager::UnloadLastModule()
{
  // Declared outside the locked block so that ShutdownModule and the deletion on return run
  // without the lock taken here. The entry is gone from Loaded by then, so a lookup by name no
  // longer finds the module.
  TUniquePtr<IModuleInterface> Module;
  {
    std::lock_guard<std::recursive_mutex> Lock(Mutex);
    if (Loaded.Num() == 0)
    {
      return false;
    }
    Module = std::move(Loaded.Last().Value);
    Loaded.Pop();
  }
  Module->ShutdownModule();
  return true;
}

// One handler is registered per load and each unloads at most one module; after an explicit
// shutdown the handlers find an empty list and do nothing.
void FModuleManager::UnloadLastModuleAtExit()
{
  Get().UnloadLastModule();
}
