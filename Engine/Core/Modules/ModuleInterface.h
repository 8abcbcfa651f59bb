// IModuleInterface: what the module manager starts and stops for each module.
#pragma once

class IModuleInterface
{
public:
  virtual ~IModuleInterface() = default;

  /** After the module object is made, when the module loads. */
  virtual void StartupModule() {}
  /** Before the module object is deleted, when the program shuts down. */
  virtual void ShutdownModule() {}
  virtual bool IsGameModule() const { return false; }
};

/** A module with no start-up or shut-down work of its own. */
class FDefaultModuleImpl : public IModuleInterface
{
};

/** The same, reporting itself as a game module. */
class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
  bool IsGameModule() const override { return true; }
};
