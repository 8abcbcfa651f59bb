// What the Json suites share: readable FString values and a capture of the LogJson lines.
#pragma once

#include "../Core/CoreTestPrinters.h"
#include "Json.h"

#include <mutex>
#include <string>
#include <vector>

// Collects the text of every LogJson line while it lives.
class FJsonLogCapture : public FOutputDevice
{
public:
  FJsonLogCapture() { GLog->AddOutputDevice(this); }
  ~FJsonLogCapture() override { GLog->RemoveOutputDevice(this); }

  void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName& Category) override
  {
    if (Category == FName(TEXT("LogJson")))
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      Lines.push_back(ToUtf8(FString(V)));
    }
  }

  std::vector<std::string> Take()
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    return std::move(Lines);
  }

private:
  std::mutex Mutex;
  std::vector<std::string> Lines;
};
