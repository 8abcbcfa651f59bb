/*
 * Sends each log message first to stderr and then to the registered devices, in the order they
 * were added. One recursive mutex guards the device list and stays held during delivery, so
 * messages from different threads cannot interleave. The list holds plain pointers that are not
 * deleted here, so a device must be removed before it is destroyed.
 */
#include "Misc/OutputDeviceRedirector.h"

#include "Containers/String.h"
#include "UObject/NameTypes.h"

#include <algorithm>
#include <cstdio>

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
  // Never destroyed: statics may still log while the process exits.
  static FOutputDeviceRedirector* const Instance = new FOutputDeviceRedirector();
  return Instance;
}

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* OutputDevice)
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  // Null is ignored, and a second registration adds nothing, so no device gets a message twice.
  if (OutputDevice && std::find(OutputDevices.begin(), OutputDevices.end(), OutputDevice) == OutputDevices.end())
  {
    OutputDevices.push_back(OutputDevice);
  }
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* OutputDevice)
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  OutputDevices.erase(std::remove(OutputDevices.begin(), OutputDevices.end(), OutputDevice), OutputDevices.end());
}

bool FOutputDeviceRedirector::IsRedirectingTo(FOutputDevice* OutputDevice)
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  return std::find(OutputDevices.begin(), OutputDevices.end(), OutputDevice) != OutputDevices.end();
}

void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
  V = V ? V : u"";
  FString Line = Category.ToString();
  // Only the masked bits are compared, so a Log message carrying extra flag bits still gets the
  // short form.
  if ((Verbosity & ELogVerbosity::VerbosityMask) != ELogVerbosity::Log)
  {
    Line += u":";
    Line += ToString(Verbosity);
  }
  Line += u": ";
  Line += V;
  const std::string Utf8 = ToUtf8(Line) + "\n";

  // The text is built before locking to keep the lock short. The mutex is recursive because a
  // device may log or change the list from inside its Serialize.
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  std::fwrite(Utf8.data(), 1, Utf8.size(), stderr);
  // A device may remove itself (or another) while it is being called.
  const std::vector<FOutputDevice*> Devices = OutputDevices;
  for (FOutputDevice* Device : Devices)
  {
    // The loop walks a copy, so this looks in the live list and skips a device that an earlier one
    // removed, which may already be deleted.
    if (std::find(OutputDevices.begin(), OutputDevices.end(), Device) != OutputDevices.end())
    {
      Device->Serialize(V, Verbosity, Category);
    }
  }
}

void FOutputDeviceRedirector::Flush()
{
  std::lock_guard<std::recursive_mutex> Lock(Mutex);
  std::fflush(stderr);
  for (FOutputDevice* Device : OutputDevices)
  {
    Device->Flush();
  }
}
