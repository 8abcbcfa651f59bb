// FLogCapture: the log lines GLog delivers while it lives, for every suite (it needs only Core).
// Lines come from any thread; each keeps its category, verbosity and text (UTF-8).
#pragma once

#include "Containers/StringConv.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "UObject/NameTypes.h"

#include <mutex>
#include <string>
#include <vector>

class FLogCapture : public FOutputDevice
{
public:
  struct FLine
  {
    std::string Category;
    ELogVerbosity::Type Verbosity;
    std::string Text;
  };

  /** Captures every category, or only OnlyCategory (for example "LogJson") when given. */
  explicit FLogCapture(const char* OnlyCategory = nullptr) : Category(OnlyCategory ? OnlyCategory : "")
  {
    GLog->AddOutputDevice(this);
  }
  ~FLogCapture() override { GLog->RemoveOutputDevice(this); }
  FLogCapture(const FLogCapture&) = delete;
  FLogCapture& operator=(const FLogCapture&) = delete;

  void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& InCategory) override
  {
    std::string LineCategory = ToUtf8(InCategory.ToString());
    if (!Category.empty() && LineCategory != Category)
    {
      return;
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    Lines.push_back({std::move(LineCategory), Verbosity, ToUtf8(FString(V))});
  }

  /** The lines so far, oldest first; the capture starts empty again. */
  std::vector<FLine> Take()
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    return std::move(Lines);
  }
  /** The texts of the lines so far; the capture starts empty again. */
  std::vector<std::string> TakeTexts()
  {
    std::vector<std::string> Texts;
    for (FLine& Line : Take())
    {
      Texts.push_back(std::move(Line.Text));
    }
    return Texts;
  }
  /** True when a line so far contains Text. */
  bool Contains(const std::string& Text) const
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    for (const FLine& Line : Lines)
    {
      if (Line.Text.find(Text) != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }
  /** How many lines so far contain Text, or (bWholeLine) are Text. */
  int Count(const std::string& Text, bool bWholeLine = false) const
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    int Found = 0;
    for (const FLine& Line : Lines)
    {
      Found += (bWholeLine ? Line.Text == Text : Line.Text.find(Text) != std::string::npos) ? 1 : 0;
    }
    return Found;
  }
  /** Every line so far, each followed by a line break (for failure messages). */
  std::string All() const
  {
    std::lock_guard<std::mutex> Lock(Mutex);
    std::string Result;
    for (const FLine& Line : Lines)
    {
      Result += Line.Text + "\n";
    }
    return Result;
  }

private:
  const std::string Category;
  mutable std::mutex Mutex;
  std::vector<FLine> Lines;
};
