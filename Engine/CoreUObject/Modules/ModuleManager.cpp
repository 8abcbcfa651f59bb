// The module manager.
#include "Modules/ModuleManager.h"

#include "UObject/UObjectGlobals.h"

// Two lists keyed by module name carry the work: initializers, filled during static
// initialisation, and live module objects, filled on demand. LoadModule searches the live list
// first, and only on a miss runs the matching initializer, takes ownership of the result and
// starts it. Shutdown empties the live list from its end.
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
  for (TPair<FName, FInitializeStaticallyLinkedModule>& Entry : Registered)
  {
    if (Entry.Key == InModuleName)
    {
      // A repeated name replaces the initializer in place, so there is at most one entry per name
      // and registration order stays unchanged.
      Entry.Value = InInitializerDelegate;
      return;
    }
  }
  Registered.Add(TPair<FName, FInitializeStaticallyLinkedModule>(InModuleName, InInitializerDelegate));
}

IModuleInterface* FModuleManager::LoadModule(FName InModuleName)
{
  if (IModuleInterface* Existing = GetModule(InModuleName))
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
  // The module is stored before it starts: a startup that asks for its own module gets this
  // object, not a second one. Modules loaded from within that startup land behind it and are
  // therefore shut down before it.
  Loaded.Add(TPair<FName, TUniquePtr<IModuleInterface>>(InModuleName, TUniquePtr<IModuleInterface>(Module)));
  Module->StartupModule();
  if (IsObjectSystemStarted())
  {
    UObjectInitialize();
  }
  return Module;
}

bool FModuleManager::IsModuleLoaded(FName InModuleName) const
{
  return GetModule(InModuleName) != nullptr;
}

IModuleInterface* FModuleManager::GetModule(FName InModuleName) const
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

void FModuleManager::FindModules(TArray<FName>& OutModules) const
{
  for (const TPair<FName, FInitializeStaticallyLinkedModule>& Entry : Registered)
  {
    OutModules.Add(Entry.Key);
  }
}

void FModuleManager::UnloadModulesAtShutdown()
{
  while (Loaded.Num() > 0)
  {
    // Ownership leaves the list before ShutdownModule runs, so GetModule no longer finds the
    // module then; the object is deleted when this iteration ends.
    TUniquePtr<IModuleInterface> Module = std::move(Loaded.Last().Value);
    Loaded.Pop();
    Module->ShutdownModule();
  }
}
