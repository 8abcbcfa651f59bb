// The suite's start: the content folder of the suite, then the object system; and a log capture.
#pragma once

#include "CoreUObject.h"

#include <mutex>
#include <string>
#include <vector>

/** UTestCountedObject constructions counted just before the object system started. */
extern int32 GCountedConstructionsBeforeStart;

/** Captures every log line while it lives. */
class FTestLogCapture : public FOutputDevice
{
public:
  FTestLogCapture() { GLog->AddOutputDevice(this); }
  ~FTestLogCapture() override { GLog->RemoveOutputDevice(this); }

  void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    Lines.push_back(ToUtf8(FString(V)));
  }

  /** True when a captured line contains Text. */
  bool Contains(const std::string& Text) const
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    for (const std::string& Line : Lines)
    {
      if (Line.find(Text) != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }

  std::string All() const
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    std::string Result;
    for (const std::string& Line : Lines)
    {
      Result += Line + "\n";
    }
    return Result;
  }

private:
  mutable std::mutex Mutex;
  std::vector<std::string> Lines;
};
