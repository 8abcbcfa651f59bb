// The user's settings file "Config/vr_setting.data" under the game content folder: one JSON
// object held in GSettings, read by LoadSettings and written whole by every setter.
#pragma once

#include "VR.h"

#include "Math/IntPoint.h"

/** The settings file's path: the game content folder + "Config/vr_setting.data". */
FString GetSettingsFilePath();

/** Reads the file into GSettings; writes the defaults when it is missing or empty. */
void LoadSettings();
/** Writes GSettings to the file (temporary file, then rename); false, logged, when it fails. */
bool SaveSettings();

FString GetOpenLevelName();
/** The part of the level name after its first "_" (the whole name without one), or empty when
 *  the level name is not a plain name (it becomes a folder that snapshots are written into). */
FString GetLevelFolderName();
FString GetExportVideoPath();
/** Width and height, each within 1..16384; (1920, 1080) when either is below 1. */
FIntPoint GetScreenshotSize();
int32 GetRenderingValue();
int32 GetLightAOValue();
bool GetHideHelp();

void SetExportVideoPath(const FString& Path);
void SetScreenshotPath(const FString& Path);
void SetHideHelp(bool bHideHelp);
void SetScreenshotSize(int32 Width, int32 Height);
/** Both texts parsed by the C library's text-to-integer rule ("Rendering_Value" first). */
void SetRenderingAndLightAOValues(FString RenderingValue, FString LightAOValue);

/** Whether a level name is a plain name: letters, digits, "_" and "-" only, not empty. */
bool IsValidLevelName(const FString& LevelName);
