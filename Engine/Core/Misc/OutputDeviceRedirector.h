// FOutputDeviceRedirector: the process-wide log output (GLog). Every message is written to
// stderr as one UTF-8 line "Category: text" (or "Category:Verbosity: text" when the verbosity is
// not Log) and passed to each registered output device. Safe to use from any thread; messages
// are delivered one at a time.
#pragma once

#include "HAL/Platform.h"
#include "Misc/OutputDevice.h"

#include <mutex>
#include <vector>

class FOutputDeviceRedirector : public FOutputDevice
{
public:
  // The process's redirector; it lives until the process ends.
  static FOutputDeviceRedirector* Get();

  void AddOutputDevice(FOutputDevice* OutputDevice);
  void RemoveOutputDevice(FOutputDevice* OutputDevice);
  bool IsRedirectingTo(FOutputDevice* OutputDevice);

  void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
  void Flush() override;

private:
  FOutputDeviceRedirector() = default;

  std::recursive_mutex Mutex;
  std::vector<FOutputDevice*> OutputDevices;
};

#define GLog (FOutputDeviceRedirector::Get())
