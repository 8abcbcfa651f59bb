/*
 * Turns the text of an input script into a list of events sorted by time, and hands each event to
 * a target once the caller's clock has reached it. Parse cuts the text into lines, and ParseEvent
 * reads a line word by word through one cursor that its lambdas share. PlayUntil then walks the
 * list from Next, the index of the first event not yet played. A script has to be parsed before it
 * can play; until then the list is empty and PlayUntil does nothing.
 */
#include "HeadlessInputScript.h"

#include "Containers/StringConv.h"
#include "Misc/FileHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace
{
/** The next word of Line from At on (spaces and tabs separate words); empty at the end. */
FString NextWord(const FString& Line, int32& At)
{
  while (At < Line.Len() && (Line[At] == ' ' || Line[At] == '\t'))
  {
    ++At;
  }
  const int32 Start = At;
  // At stops on the separator after the word, and the next call skips it: in "0.5 keydown W" it
  // goes from 0 to 3, then to 11.
  while (At < Line.Len() && Line[At] != ' ' && Line[At] != '\t')
  {
    ++At;
  }
  return Line.Mid(Start, At - Start);
}

bool ParseNumber(const FString& Word, double& Out)
{
  const std::string Utf8 = ToUtf8(Word);
  if (Utf8.empty())
  {
    return false;
  }
  const auto [End, Error] = std::from_chars(Utf8.data(), Utf8.data() + Utf8.size(), Out);
  // The whole word has to be used up, so "1.5s" is refused although 1.5 was read; from_chars also
  // accepts "inf" and "nan", which isfinite turns away.
  return Error == std::errc() && End == Utf8.data() + Utf8.size() && std::isfinite(Out);
}

bool ParseEvent(const FString& Line, FScriptedInputEvent& Out, FString& OutError)
{
  using EKind = FScriptedInputEvent::EKind;
  int32 At = 0;
  const FString TimeWord = NextWord(Line, At);
  if (!ParseNumber(TimeWord, Out.Time) || Out.Time < 0.0)
  {
    OutError = FString::Printf(TEXT("the time \"%s\" is not a number of seconds from 0 on"), *TimeWord);
    return false;
  }
  const FString Verb = NextWord(Line, At);
  auto Number = [&Line, &At, &OutError](const TCHAR* What, double& Value) {
    const FString Word = NextWord(Line, At);
    if (!ParseNumber(Word, Value))
    {
      OutError = FString::Printf(TEXT("%s \"%s\" is not a number"), What, *Word);
      return false;
    }
    return true;
  };
  auto Point = [&Number, &Out]() {
    double X = 0.0;
    double Y = 0.0;
    // The two calls advance the same cursor, so x must be read before y; Position is written only
    // when both are numbers.
    if (!Number(TEXT("the x position"), X) || !Number(TEXT("the y position"), Y))
    {
      return false;
    }
    Out.Position = FVector2D(static_cast<float>(X), static_cast<float>(Y));
    return true;
  };
  auto Key = [&Line, &At, &Out, &OutError](bool bMouseButton) {
    const FString Word = NextWord(Line, At);
    Out.Key = FKey(*Word);
    if (Word.IsEmpty() || !Out.Key.IsValid() || Out.Key.IsMouseButton() != bMouseButton || Out.Key.IsFloatAxis())
    {
      OutError = FString::Printf(TEXT("\"%s\" is not a %s"), *Word, bMouseButton ? TEXT("mouse button") : TEXT("key"));
      return false;
    }
    return true;
  };
  // Looks at what is left without moving At, so it can be asked repeatedly and gives the same
  // text.
  auto Rest = [&Line, &At]() { return Line.Mid(At).TrimStartAndEnd(); };

  bool bParsed = false;
  if (Verb.Equals(TEXT("keydown")) || Verb.Equals(TEXT("keyup")))
  {
    Out.Kind = Verb.Equals(TEXT("keydown")) ? EKind::KeyDown : EKind::KeyUp;
    bParsed = Key(false);
  }
  else if (Verb.Equals(TEXT("mousemove")))
  {
    Out.Kind = EKind::MouseMove;
    bParsed = Point();
  }
  else if (Verb.Equals(TEXT("mousedown")) || Verb.Equals(TEXT("mouseup")))
  {
    Out.Kind = Verb.Equals(TEXT("mousedown")) ? EKind::MouseDown : EKind::MouseUp;
    // The words are read in the order of the conditions, button first; the first failure stops the
    // rest, so OutError names the first fault.
    bParsed = Key(true) && Point();
  }
  else if (Verb.Equals(TEXT("wheel")))
  {
    Out.Kind = EKind::MouseWheel;
    double Delta = 0.0;
    bParsed = Point() && Number(TEXT("the wheel's turn"), Delta);
    Out.WheelDelta = static_cast<float>(Delta);
  }
  else if (Verb.Equals(TEXT("type")) || Verb.Equals(TEXT("console")))
  {
    Out.Kind = Verb.Equals(TEXT("type")) ? EKind::Type : EKind::Console;
    Out.Text = Rest();
    bParsed = !Out.Text.IsEmpty();
    if (!bParsed)
    {
      OutError = FString::Printf(TEXT("\"%s\" needs a text"), *Verb);
    }
    // Returns before the check for leftover words: Rest left the cursor in front of the text,
    // which that check would report as unexpected.
    return bParsed;
  }
  else
  {
    // A line that holds nothing but a time ends here as well, with an empty verb.
    OutError = FString::Printf(TEXT("\"%s\" is not an event (keydown, keyup, mousemove, mousedown, mouseup, wheel, type, console)"),
                               *Verb);
    return false;
  }
  if (bParsed && !Rest().IsEmpty())
  {
    OutError = FString::Printf(TEXT("unexpected \"%s\" at the end"), *Rest());
    return false;
  }
  return bParsed;
}
}  // namespace

bool FHeadlessInputScript::Parse(const FString& Text, FString& OutError)
{
  TArray<FString> Lines;
  // Empty lines are kept, so that Index + 1 is the line's number in the script when an error is
  // reported.
  Text.ParseIntoArray(Lines, TEXT("\n"), false);
  TArray<FScriptedInputEvent> Parsed;
  for (int32 Index = 0; Index < Lines.Num(); ++Index)
  {
    FString Line = Lines[Index];
    // For "2 type a#b" the '#' is found at 8 and the text before it is not blank, so the line is
    // kept whole.
    const int32 Comment = Line.Find(TEXT("#"));
    // A '#' inside a typed text or a console command belongs to it; only a line that starts with
    // one (after spaces) is a comment.
    if (Comment != INDEX_NONE && Line.Left(Comment).TrimStartAndEnd().IsEmpty())
    {
      continue;
    }
    Line = Line.TrimStartAndEnd();
    if (Line.IsEmpty())
    {
      continue;
    }
    FScriptedInputEvent Event;
    FString Error;
    if (!ParseEvent(Line, Event, Error))
    {
      OutError = FString::Printf(TEXT("line %d: %s"), Index + 1, *Error);
      return false;
    }
    Parsed.Add(Event);
  }
  // PlayUntil stops at the first event that is not due, so it relies on ascending times. The
  // stable sort keeps file order among equal times: lines at 3, 1 and 3 play as 1, the first 3,
  // the second 3.
  std::stable_sort(Parsed.GetData(), Parsed.GetData() + Parsed.Num(),
                   [](const FScriptedInputEvent& A, const FScriptedInputEvent& B) { return A.Time < B.Time; });
  // Reached only when every line parsed; after a failure the earlier script and its position stay
  // as they were.
  Events = std::move(Parsed);
  Next = 0;
  return true;
}

bool FHeadlessInputScript::LoadFile(const FString& Filename, FString& OutError)
{
  FString Text;
  if (!FFileHelper::LoadFileToString(Text, *Filename))
  {
    OutError = FString::Printf(TEXT("the input script %s cannot be read"), *Filename);
    return false;
  }
  FString Error;
  if (!Parse(Text, Error))
  {
    OutError = FString::Printf(TEXT("the input script %s, %s"), *Filename, *Error);
    return false;
  }
  return true;
}

void FHeadlessInputScript::PlayUntil(double Now, IScriptedInputTarget& Target)
{
  // With times 0.5, 1.0 and 2.0, a call at 1.0 plays two events and leaves Next at 2.
  while (Next < Events.Num() && Events[Next].Time <= Now)
  {
    // The index moves first, so that an event whose handling plays the script again (a console
    // command that ticks) never plays twice.
    const FScriptedInputEvent Event = Events[Next++];
    // Event is a copy, so it stays whole even if its handling parses a new script into Events.
    Target.Play(Event);
  }
}
