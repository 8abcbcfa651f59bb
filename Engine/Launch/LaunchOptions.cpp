/*
 * Reads command line arguments into an FLaunchOptions. Parse resets the result, splits each
 * argument into a name and an optional value, and matches the name without regard to case; sizes
 * and command lists go through helpers of their own. The first argument that does not fit ends the
 * parse with a message, and the options read before it remain in the result.
 */
#include "LaunchOptions.h"

#include "Containers/StringConv.h"

#include <charconv>
#include <string>

namespace
{
/** A quoted value loses its quotes (a shell usually took them already). */
FString Unquote(const FString& Value)
{
  // The length check keeps a lone quote from counting as both the opening and the closing one.
  if (Value.Len() >= 2 && Value.StartsWith(TEXT("\"")) && Value.EndsWith(TEXT("\"")))
  {
    return Value.Mid(1, Value.Len() - 2);
  }
  return Value;
}

/** A screen size: a whole number from 1 to 16384. */
bool ParseSize(const FString& Text, int32& Out)
{
  const std::string Utf8 = ToUtf8(Text);
  int32 Value = 0;
  const auto [End, Error] = std::from_chars(Utf8.data(), Utf8.data() + Utf8.size(), Value);
  // Text left after the digits is refused, so "1280px" and "12.5" both fail, and Out keeps its
  // value.
  if (Error != std::errc() || End != Utf8.data() + Utf8.size() || Value < 1 || Value > 16384)
  {
    return false;
  }
  Out = Value;
  return true;
}
}  // namespace

TArray<FString> FLaunchOptions::SplitExecCmds(const FString& Value)
{
  TArray<FString> Commands;
  TArray<FString> Parts;
  // Every comma separates, even inside a command. "a, ,b" gives two commands: the blank part
  // survives the split but is empty once trimmed.
  Unquote(Value).ParseIntoArray(Parts, TEXT(","), true);
  for (const FString& Part : Parts)
  {
    const FString Command = Part.TrimStartAndEnd();
    if (!Command.IsEmpty())
    {
      Commands.Add(Command);
    }
  }
  return Commands;
}

bool FLaunchOptions::Parse(const TArray<FString>& Args, FLaunchOptions& Out, FString& OutError)
{
  Out = FLaunchOptions();
  for (const FString& Arg : Args)
  {
    if (!Arg.StartsWith(TEXT("-")))
    {
      OutError = FString::Printf(TEXT("Unknown argument \"%s\" (options start with '-')"), *Arg);
      return false;
    }
    FString Name = Arg.Mid(1);
    FString Value;
    // Only the first '=' splits, so a value may contain more of them.
    const int32 Equals = Name.Find(TEXT("="));
    const bool bHasValue = Equals != INDEX_NONE;
    if (bHasValue)
    {
      Value = Unquote(Name.Mid(Equals + 1));
      Name = Name.Left(Equals);
    }
    auto Is = [&Name](const TCHAR* Option) { return Name.Equals(Option, ESearchCase::IgnoreCase); };
    if (!bHasValue && Is(TEXT("headless")))
    {
      Out.bHeadless = true;
    }
    else if (!bHasValue && Is(TEXT("windowed")))
    {
      // Each of the two modes clears the other, so the later argument wins.
      Out.bWindowed = true;
      Out.bFullscreen = false;
    }
    else if (!bHasValue && Is(TEXT("fullscreen")))
    {
      Out.bFullscreen = true;
      Out.bWindowed = false;
    }
    else if (bHasValue && (Is(TEXT("ResX")) || Is(TEXT("ResY"))))
    {
      if (!ParseSize(Value, Is(TEXT("ResX")) ? Out.ResX : Out.ResY))
      {
        OutError = FString::Printf(TEXT("\"%s\": the size must be a whole number from 1 to 16384"), *Arg);
        return false;
      }
    }
    else if (bHasValue && Is(TEXT("ExecCmds")))
    {
      // Repeated ExecCmds add up in order, whereas a repeated size or path replaces the earlier
      // one.
      Out.ExecCmds.Append(SplitExecCmds(Value));
    }
    else if (bHasValue && Is(TEXT("InputScript")) && !Value.IsEmpty())
    {
      Out.InputScript = Value;
    }
    else if (bHasValue && Is(TEXT("ContentDir")) && !Value.IsEmpty())
    {
      Out.ContentDir = Value;
    }
    else
    {
      // A switch given a value ("-headless=1") and a path option with an empty one
      // ("-ContentDir=") also end here.
      OutError = FString::Printf(TEXT("Unknown option \"%s\""), *Arg);
      return false;
    }
  }
  return true;
}
