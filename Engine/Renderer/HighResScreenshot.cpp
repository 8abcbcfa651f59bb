// High-resolution screenshots: parsing "HighResShot", choosing the file name, drawing through the
// viewport's capture source and writing the picture in the format its extension names.

#include "HighResScreenshot.h"

#include "HAL/IConsoleManager.h"
#include "IImageWrapperModule.h"
#include "Logging/LogMacros.h"
#include "Misc/CString.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

// Two ways of asking, the console command and RequestScreenshot, only set flags;
// ProcessPendingScreenshot later takes both flags together and makes at most one picture from
// them. The command leaves its size in the global variables, while a request leaves its file name
// in the shared FScreenshotState. Processing then runs in a fixed order: settle the size, capture,
// pick the name, encode, save, notify. A failure at any step is logged and ends the attempt. A
// capture source has to be set before a picture can be drawn or a multiplier resolved.
DEFINE_LOG_CATEGORY_STATIC(LogHighResScreenshot, Log, All);

// Searches start one above this value, so -1 makes 00000 the first number tried.
int32 GScreenshotBitmapIndex = -1;
bool GIsHighResScreenshot = false;
uint32 GScreenshotResolutionX = 0;
uint32 GScreenshotResolutionY = 0;

namespace
{
const TCHAR* const HighResShotCommand = TEXT("HighResShot");
constexpr int32 MaxBitmapIndex = 99999;
// Larger pictures are refused before anything is allocated: a mistyped size must not exhaust
// memory. Every GPU of this system draws at least this much.
constexpr int32 MaxPictureSide = 16384;
constexpr double MinResolutionMultiplier = 1.0;
constexpr double MaxResolutionMultiplier = 10.0;

// State that outlives a single call: the viewport's source, the silent mode, the listener, and the
// one request that can wait at a time. A newer request replaces an older one.
struct FScreenshotState
{
  FHighResScreenshotSource Source;
  bool bSilent = false;
  FString SilentFilename;
  FOnScreenshotSaved OnSaved;

  bool bRequested = false;
  bool bRequestShowUI = false;
  FString RequestFilename;
};

// The state is built on first use, so callers do not depend on the initialisation order of globals
// in other source files.
FScreenshotState& GetState()
{
  static FScreenshotState State;
  return State;
}

// Takes 64-bit sides so that a parsed or multiplied value is checked before it is narrowed to
// int32. At the limit, 16384 x 16384 is 268435456 pixels, or 1073741824 bytes at four bytes each,
// and both still fit in int32. Raising the limit to 32768 would overflow the pixel count and byte
// count computed below.
bool IsPictureSize(int64 X, int64 Y)
{
  return X >= 1 && Y >= 1 && X <= MaxPictureSide && Y <= MaxPictureSide;
}

// Rejects empty text, signs, spaces and points, which the number conversions would otherwise
// accept or skip over.
bool IsDigits(const FString& Text)
{
  if (Text.IsEmpty())
  {
    return false;
  }
  for (int32 I = 0; I < Text.Len(); ++I)
  {
    if (Text[I] < TEXT('0') || Text[I] > TEXT('9'))
    {
      return false;
    }
  }
  return true;
}

// A side of "WxH": decimal digits only; too many digits count as too large.
int64 ParseSide(const FString& Text)
{
  // Nine digits cannot overflow the conversion. The -1 for bad text needs no check of its own,
  // because IsPictureSize refuses it.
  return IsDigits(Text) && Text.Len() <= 9 ? FCString::Atoi64(*Text) : -1;
}

// "2" or "1.5": digits with at most one point; -1 for anything else.
double ParseMultiplier(const FString& Text)
{
  FString Whole;
  FString Fraction;
  if (!Text.Split(TEXT("."), &Whole, &Fraction, ESearchCase::CaseSensitive))
  {
    Whole = Text;
  }
  // The split is at the first point, so "1.2.3" leaves "2.3" as the fraction and fails, and ".5"
  // fails for its empty whole part. "2." passes as 2. The -1 result lies below the smallest
  // multiplier, so the caller's range check catches it.
  const bool bValid = IsDigits(Whole) && (Fraction.IsEmpty() || IsDigits(Fraction)) && Text.Len() <= 12;
  return bValid ? FCString::Atod(*Text) : -1.0;
}

// The size the command asks for, or false (logged) when the arguments say nothing this can take.
bool ParseHighResShot(const TArray<FString>& Args, FIntPoint& OutSize)
{
  if (Args.Num() != 1)
  {
    UE_LOG(LogHighResScreenshot, Error,
           TEXT("HighResShot: give one size, such as 1920x1080, or a multiplier of the viewport from 1 to 10"));
    return false;
  }
  const FString& Arg = Args[0];
  FString Width;
  FString Height;
  // An "x" in either case decides that the argument is a size, with no fallback to a multiplier.
  // "1x2x3" splits into "1" and "2x3" and is refused, because "2x3" is not all digits.
  if (Arg.Split(TEXT("x"), &Width, &Height, ESearchCase::IgnoreCase))
  {
    const int64 X = ParseSide(Width);
    const int64 Y = ParseSide(Height);
    if (!IsPictureSize(X, Y))
    {
      UE_LOG(LogHighResScreenshot, Error, TEXT("HighResShot: \"%s\" is not a size of 1 to %d pixels a side"), *Arg,
             MaxPictureSide);
      return false;
    }
    OutSize = FIntPoint(static_cast<int32>(X), static_cast<int32>(Y));
    return true;
  }

  const double Multiplier = ParseMultiplier(Arg);
  if (Multiplier < MinResolutionMultiplier || Multiplier > MaxResolutionMultiplier)
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("HighResShot: \"%s\" is neither a size such as 1920x1080 nor a multiplier from 1 to 10"),
           *Arg);
    return false;
  }
  const FScreenshotState& State = GetState();
  // The command can be typed while no source is set, so an absent callback counts as an empty
  // viewport and is reported below.
  const FIntPoint Viewport = State.Source.GetViewportSize ? State.Source.GetViewportSize() : FIntPoint(0, 0);
  if (Viewport.X <= 0 || Viewport.Y <= 0)
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("HighResShot: there is no viewport to multiply"));
    return false;
  }
  // Fractions of a pixel are cut off: a 1281x721 viewport times 1.5 gives 1921x1081. A valid
  // multiplier can still exceed the side limit, as 1920 times 10 is 19200, hence the second size
  // check.
  const int64 X = static_cast<int64>(Viewport.X * Multiplier);
  const int64 Y = static_cast<int64>(Viewport.Y * Multiplier);
  if (!IsPictureSize(X, Y))
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("HighResShot: %lldx%lld is larger than %d pixels a side"),
           static_cast<long long>(X), static_cast<long long>(Y), MaxPictureSide);
    return false;
  }
  OutSize = FIntPoint(static_cast<int32>(X), static_cast<int32>(Y));
  return true;
}

void OnHighResShotCommand(const TArray<FString>& Args)
{
  FIntPoint Size;
  // Invalid arguments leave a capture that is already pending untouched; a second valid command
  // before the next draw replaces its size.
  if (ParseHighResShot(Args, Size))
  {
    GScreenshotResolutionX = static_cast<uint32>(Size.X);
    GScreenshotResolutionY = static_cast<uint32>(Size.Y);
    GIsHighResScreenshot = true;
  }
}

// The picture encoded as the name's extension asks: JPEG for ".jpg" and ".jpeg", PNG otherwise.
TArray<uint8> Encode(const FString& Filename, const TArray<FColor>& Pixels, FIntPoint Size)
{
  const FString Extension = FPaths::GetExtension(Filename);
  const bool bJpeg = Extension.Equals(TEXT("jpg"), ESearchCase::IgnoreCase) ||
                     Extension.Equals(TEXT("jpeg"), ESearchCase::IgnoreCase);
  // Any extension other than the two JPEG ones gets PNG data, whatever the name says.
  IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(bJpeg ? EImageFormat::JPEG : EImageFormat::PNG);
  static_assert(sizeof(FColor) == 4, "FColor is four bytes in B, G, R, A order");
  // The byte count passed here relies on the four-byte FColor asserted above. A missing wrapper or
  // refused pixels yield an empty array, which the caller treats as an encoding failure.
  if (!Wrapper || !Wrapper->SetRaw(Pixels.GetData(), Pixels.Num() * static_cast<int32>(sizeof(FColor)), Size.X, Size.Y,
                                   ERGBFormat::BGRA, 8))
  {
    return TArray<uint8>();
  }
  return Wrapper->GetCompressed();
}
}  // namespace

// FScreenshotRequest

void FScreenshotRequest::RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix)
{
  FScreenshotState& State = GetState();
  FString Filename = InFilename;
  if (Filename.IsEmpty())
  {
    // The flag is read now, not at the draw, so it must be set before this call for the
    // high-resolution name to be chosen.
    Filename = FPaths::Combine(FPaths::ScreenShotDir(), GIsHighResScreenshot ? TEXT("HighresScreenshot") : TEXT("ScreenShot"));
  }
  if (bAddFilenameSuffix)
  {
    int32 Index = 0;
    FString Numbered;
    // The base name keeps its folder but loses its extension, so "Shots/a.jpg" becomes
    // "Shots/a00000.png" when 0 is the first free number.
    if (!FHighResScreenshotCapture::FindNextBitmapFilename(FPaths::GetBaseFilename(Filename, false), TEXT("png"),
                                                           Numbered, Index))
    {
      UE_LOG(LogHighResScreenshot, Error, TEXT("No screenshot taken: every number up to %d is used for %s"),
             MaxBitmapIndex, *Filename);
      // Running out of numbers also cancels an earlier request that was still waiting.
      State.RequestFilename = FString();
      State.bRequested = false;
      return;
    }
    // The number is used up at once, before the file exists, so the next numbered request gets a
    // different name even if this one is never written.
    GScreenshotBitmapIndex = Index;
    Filename = Numbered;
  }
  else if (FPaths::GetExtension(Filename).IsEmpty())
  {
    Filename += TEXT(".png");
  }
  State.RequestFilename = Filename;
  State.bRequestShowUI = bInShowUI;
  State.bRequested = true;
}

bool FScreenshotRequest::IsScreenshotRequested()
{
  return GetState().bRequested;
}

const FString& FScreenshotRequest::GetFilename()
{
  return GetState().RequestFilename;
}

bool FScreenshotRequest::ShouldShowUI()
{
  return GetState().bRequestShowUI;
}

void FScreenshotRequest::Reset()
{
  // Only the request flag is cleared: the file name stays readable, and a capture armed through
  // GIsHighResScreenshot still goes ahead.
  GetState().bRequested = false;
}

// FHighResScreenshotCapture

void FHighResScreenshotCapture::SetSource(FHighResScreenshotSource InSource)
{
  GetState().Source = std::move(InSource);
}

void FHighResScreenshotCapture::ClearSource()
{
  // Empty callbacks make a later pending screenshot fail with a log message instead of calling
  // into a viewport that is gone.
  GetState().Source = FHighResScreenshotSource();
}

void FHighResScreenshotCapture::SetSilentScreenshots(bool bInSilent, const FString& InFilename)
{
  FScreenshotState& State = GetState();
  State.bSilent = bInSilent;
  State.SilentFilename = InFilename;
}

bool FHighResScreenshotCapture::IsSilent()
{
  return GetState().bSilent;
}

const FString& FHighResScreenshotCapture::GetSilentFilename()
{
  return GetState().SilentFilename;
}

FOnScreenshotSaved& FHighResScreenshotCapture::OnScreenshotSaved()
{
  // Hands out the stored delegate itself, so binding through the reference takes effect for later
  // screenshots.
  return GetState().OnSaved;
}

void FHighResScreenshotCapture::RegisterConsoleCommand()
{
  IConsoleManager::Get().RegisterConsoleCommand(
    HighResShotCommand,
    TEXT("Takes a high-resolution screenshot at the next frame: HighResShot WIDTHxHEIGHT, or HighResShot MULTIPLIER "
         "(1 to 10 times the viewport)"),
    FConsoleCommandWithArgsDelegate::CreateStatic(&OnHighResShotCommand));
}

void FHighResScreenshotCapture::UnregisterConsoleCommand()
{
  IConsoleManager::Get().UnregisterConsoleObject(HighResShotCommand);
}

bool FHighResScreenshotCapture::FindNextBitmapFilename(const FString& Pattern, const FString& Extension,
                                                      FString& OutFilename, int32& OutIndex)
{
  // The existence test skips files left by earlier runs: with the index at -1 and 00000 and 00001
  // on disk, the result is 2. On failure the output arguments keep their old values.
  for (int32 Index = FMath::Max(GScreenshotBitmapIndex + 1, 0); Index <= MaxBitmapIndex; ++Index)
  {
    const FString Candidate = FString::Printf(TEXT("%s%05i.%s"), *Pattern, Index, *Extension);
    if (!FPaths::FileExists(Candidate))
    {
      OutFilename = Candidate;
      OutIndex = Index;
      return true;
    }
  }
  return false;
}

bool FHighResScreenshotCapture::ProcessPendingScreenshot()
{
  FScreenshotState& State = GetState();
  // Both flags are copied before they are cleared, since the size and the name are chosen from
  // them further down. When both are set, the picture takes the high-resolution size and the
  // request's name.
  const bool bHighRes = GIsHighResScreenshot;
  const bool bRequested = State.bRequested;
  if (!bHighRes && !bRequested)
  {
    return false;
  }
  // The request is taken now, also when it fails, so that a bad one is not retried every frame.
  GIsHighResScreenshot = false;
  State.bRequested = false;

  if (!State.Source.Capture || !State.Source.GetViewportSize)
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("No screenshot taken: no viewport can draw it"));
    return false;
  }
  // Other code can set the global sizes directly, so they are capped before the cast; a huge value
  // then stays positive and is refused by the size check.
  const FIntPoint Size = bHighRes ? FIntPoint(static_cast<int32>(FMath::Min<uint32>(GScreenshotResolutionX, MAX_int32)),
                                              static_cast<int32>(FMath::Min<uint32>(GScreenshotResolutionY, MAX_int32)))
                                  : State.Source.GetViewportSize();
  if (!IsPictureSize(Size.X, Size.Y))
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("No screenshot taken: %dx%d is not a size of 1 to %d pixels a side"),
           Size.X, Size.Y, MaxPictureSide);
    return false;
  }

  TArray<FColor> Pixels;
  // The count is compared as well as the result, because the encoder is given Size and needs
  // exactly that many pixels.
  if (!State.Source.Capture(Size, Pixels) || Pixels.Num() != Size.X * Size.Y)
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("No screenshot taken: the viewport could not draw %dx%d pixels"), Size.X,
           Size.Y);
    return false;
  }

  FString Filename;
  int32 NumberedIndex = INDEX_NONE;
  // An explicit request's name wins over the silent name, and a number is searched for only when
  // neither applies.
  if (bRequested)
  {
    Filename = State.RequestFilename;
  }
  else if (State.bSilent && !State.SilentFilename.IsEmpty())
  {
    Filename = State.SilentFilename;
  }
  else if (!FindNextBitmapFilename(FPaths::Combine(FPaths::ScreenShotDir(), TEXT("HighresScreenshot")), TEXT("png"),
                                   Filename, NumberedIndex))
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("No screenshot taken: every number up to %d is used in %s"),
           MaxBitmapIndex, *FPaths::ScreenShotDir());
    return false;
  }

  const TArray<uint8> Compressed = Encode(Filename, Pixels, Size);
  if (Compressed.Num() == 0)
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("No screenshot written: %s could not be encoded"), *Filename);
    return false;
  }
  if (!FFileHelper::SaveArrayToFile(Compressed, *Filename))
  {
    UE_LOG(LogHighResScreenshot, Error, TEXT("No screenshot written: cannot write %s"), *Filename);
    return false;
  }
  // Only a name numbered here moves the index, and only once the file is saved, so a failed
  // encoding or write does not use up a number.
  if (NumberedIndex != INDEX_NONE)
  {
    GScreenshotBitmapIndex = NumberedIndex;
  }
  UE_LOG(LogHighResScreenshot, Log, TEXT("Screenshot saved as %s (%dx%d)"), *Filename, Size.X, Size.Y);
  // Silent mode holds back the notice for every screenshot, including one whose name came from an
  // explicit request.
  if (!State.bSilent)
  {
    State.OnSaved.ExecuteIfBound(Filename);
  }
  return true;
}
