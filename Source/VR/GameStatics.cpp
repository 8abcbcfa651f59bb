// The game's process-wide state, defined in one translation unit so that it is built in this
// order at static initialisation (before the engine builds the class default objects that read
// it) and destroyed in the reverse order at exit.
#include "GameStatics.h"

#include "GlobalStyle.h"
#include "HAL/PlatformProcess.h"
#include "MemberRunnable.h"
#include "Misc/Paths.h"
#include "Styling/SlateStyle.h"

#include <cmath>

TSharedPtr<FSlateStyleSet> GlobalStyleInstance;
const FName FGlobalStyle::TypeName(TEXT("FGlobalStyle"));

// The values are unique pointers to a type GameStatics.h only forward-declares, so this file
// includes MemberRunnable.h to be able to destroy them.
TMap<FString, TUniquePtr<FMemberRunnable>> GNamedRunnables;
TArray<FMaterialRecord> GMaterialRecords;
TQueue<TArray<FColor>> GExportFrameQueue;
TArray<TSharedPtr<FJsonValue>> GSavedMaterialEntries;
TArray<int32> GPendingMaterialRequests;
TSharedPtr<FJsonObject> GSceneConfig;

const FString GActionMaterialList(TEXT("MaterialList"));
const FString GActionDownloadMaterialIcon(TEXT("DownloadMaterialIcon"));
const FString GActionDownloadMaterialUrl(TEXT("DownloadMaterialUrl"));
const FString GActionReadConfig(TEXT("ReadConfig"));
const FString GActionSaveConfig(TEXT("SaveConfig"));
const FString GActionSaveScreenshot(TEXT("SaveScreenshot"));
const FString GActionSaveFullview(TEXT("SaveFullview"));

TSharedPtr<FJsonObject> GSettings;
TSharedPtr<FJsonObject> GParams;

DEFINE_LOG_CATEGORY(LogFPChar);

TArray<TSharedPtr<FString>> GMaterialCategoryOptions;
FString GDownloadMaterialName;
TArray<FMaterialListEntry> GMaterialList;
TArray<FIconRequest> GIconRequests;

// Passing false makes it auto-reset: one Trigger lets a single wait through, then the event clears
// itself.
FEvent* const GExportFrameEvent = FPlatformProcess::CreateSynchEvent(false);
FPlatformNamedPipe GExportVideoPipe;

FString GServerKey;
FString GPanoramaId;
FString GUploadUrl;
FString GServerUrl;
FString GConfigFilePath;
FString GParamPath;
FString GIconCacheDir;

FCriticalSection GExportFrameLock;

TArray<TSharedPtr<FJsonValue>> GPendingMaterialEntries;
TSharedPtr<FJsonObject> GPendingSceneConfig;

DEFINE_LOG_CATEGORY(Lumarelle_ARMaterialManager_Error);
DEFINE_LOG_CATEGORY(Lumarelle_AVRCharacter_Error);

TArray<FSnapshotEntry> GSnapshots;

FSimpleDelegate GWebPageShownDelegate;
const FString GMaterialAssetPrefix(TEXT("/Game/mat/"));

// Plain pointers outside the garbage collector's view: it neither keeps the controllers alive nor
// nulls these, so they must be cleared by hand.
AVRPlayerController* GVRPlayerController = nullptr;
AVRPlayerController* GMaterialManagerController = nullptr;

void ExploreScreenshotFolder(FString Path)
{
  // A folder needs its trailing slash: "D:/Game/Shots/" opens Shots, "D:/Game/Shots" opens Game.
  FPlatformProcess::ExploreFolder(*FPaths::GetPath(Path));
}

int32 TruncateToInt32(double Value)
{
  // NaN fails both range comparisons below and would reach the cast, which C++ leaves undefined
  // for it.
  if (std::isnan(Value))
  {
    return 0;
  }
  // Both int32 limits are exact as doubles, so the range tests are exact too: -3.7 gives -3, while
  // 3e9 and infinity give 2147483647.
  const double Truncated = std::trunc(Value);
  if (Truncated <= static_cast<double>(MIN_int32))
  {
    return MIN_int32;
  }
  if (Truncated >= static_cast<double>(MAX_int32))
  {
    return MAX_int32;
  }
  // The value is strictly inside the int32 range by now, so the cast is defined.
  return static_cast<int32>(Truncated);
}
