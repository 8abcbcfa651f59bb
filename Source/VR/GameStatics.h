// The game's process-wide state: containers, strings and pointers shared by the start-up code,
// the panels and the managers, the server action names and the log categories. All of them are
// defined in GameStatics.cpp, in one order, so that they exist before the engine builds the
// game's class default objects and are destroyed in the reverse order at exit.
#pragma once

#include "VR.h"

#include "Delegates/Delegate.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Logging/LogMacros.h"
#include "MaterialRecord.h"
#include "Containers/Map.h"
#include "Containers/Queue.h"
#include "HAL/CriticalSection.h"
#include "HAL/Event.h"
#include "HAL/PlatformNamedPipe.h"
#include "Math/Color.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"

class AVRPlayerController;
class FMemberRunnable;
class FSlateStyleSet;

/** The game's style set (empty until the first GetGlobalStyle). */
extern TSharedPtr<FSlateStyleSet> GlobalStyleInstance;

/** Every started worker thread by name (MemberRunnable.h); FString keys ignore letter case. */
extern TMap<FString, TUniquePtr<FMemberRunnable>> GNamedRunnables;
/** The editable material slots of the current level, rebuilt at each level start. */
extern TArray<FMaterialRecord> GMaterialRecords;
/** Frames captured for the video export, handed to its worker; touched only under GExportFrameLock. */
extern TQueue<TArray<FColor>> GExportFrameQueue;
/** The "Materials" array of the last applied or saved scene configuration. */
extern TArray<TSharedPtr<FJsonValue>> GSavedMaterialEntries;
/** Request numbers of material applications waiting for a download. */
extern TArray<int32> GPendingMaterialRequests;
/** The "Scenes" object of the last applied or saved scene configuration. */
extern TSharedPtr<FJsonObject> GSceneConfig;

/** The server's request actions (the "action" of each JSON request). */
extern const FString GActionMaterialList;
extern const FString GActionDownloadMaterialIcon;
extern const FString GActionDownloadMaterialUrl;
extern const FString GActionReadConfig;
extern const FString GActionSaveConfig;
extern const FString GActionSaveScreenshot;
extern const FString GActionSaveFullview;

/** The settings file's object (Config/vr_setting.data). */
extern TSharedPtr<FJsonObject> GSettings;
/** The web-service parameter file's object (webdata/param.json). */
extern TSharedPtr<FJsonObject> GParams;

DECLARE_LOG_CATEGORY_EXTERN(LogFPChar, Warning, All);

/** The options of the material editor's category box; the first is "所有材质". */
extern TArray<TSharedPtr<FString>> GMaterialCategoryOptions;
/** The material being selected while its download runs. */
extern FString GDownloadMaterialName;
/** The tiles of the material grid. */
extern TArray<FMaterialListEntry> GMaterialList;
/** The material icons waiting for the web service, in the order they were asked for. */
extern TArray<FIconRequest> GIconRequests;

/** The export worker's signal that it took a frame (auto-reset); never destroyed, so a late signal
 *  from the worker is always safe. */
extern FEvent* const GExportFrameEvent;
/** The pipe that carries the exported frames to the encoder. */
extern FPlatformNamedPipe GExportVideoPipe;

extern FString GServerKey;
/** The part of GServerKey between its first and second "|" (the panorama viewer's id). */
extern FString GPanoramaId;
extern FString GUploadUrl;
extern FString GServerUrl;
extern FString GConfigFilePath;
extern FString GParamPath;
extern FString GIconCacheDir;

/** Guards GExportFrameQueue and its frame counter. */
extern FCriticalSection GExportFrameLock;

/** The "Materials" array and "Scenes" object of the save request in flight. */
extern TArray<TSharedPtr<FJsonValue>> GPendingMaterialEntries;
extern TSharedPtr<FJsonObject> GPendingSceneConfig;

DECLARE_LOG_CATEGORY_EXTERN(Lumarelle_ARMaterialManager_Error, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(Lumarelle_AVRCharacter_Error, Log, All);

/** The snapshots of the current level. */
extern TArray<FSnapshotEntry> GSnapshots;

/** Bound to the tool bar's web page handler, run by its web page timer. */
extern FSimpleDelegate GWebPageShownDelegate;
/** The package folder of downloaded materials. */
extern const FString GMaterialAssetPrefix;

/** The controller that began play last; cleared when it ends play, so that late replies, timers
 *  and callbacks after a level change find nothing. */
extern AVRPlayerController* GVRPlayerController;
/** The controller of the last UARMaterialManager::Initialize; cleared with it. */
extern AVRPlayerController* GMaterialManagerController;

/** Opens the system file explorer on the folder of Path (the text before its last separator). */
void ExploreScreenshotFolder(FString Path);

/** A number from a file or a reply as an integer: truncated toward zero, saturated at the int32
 *  range, 0 for NaN. */
int32 TruncateToInt32(double Value);
