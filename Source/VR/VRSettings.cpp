// The settings file: defaults, loading, the whole-record writes of the setters and the getters.
#include "VRSettings.h"

#include "GameStatics.h"
#include "HAL/FileManager.h"
#include "Math/MathUtility.h"
#include "Misc/CString.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "ParamJson.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

DEFINE_LOG_CATEGORY_STATIC(LogVRSettings, Log, All);

namespace
{
constexpr int32 MaxScreenshotExtent = 16384;

/** The eight keys with their defaults, in the order a new file lists them. */
TSharedRef<FJsonObject> MakeDefaultSettings()
{
  const FString ContentDir = FPaths::GameContentDir();
  TSharedRef<FJsonObject> Defaults = MakeShared<FJsonObject>();
  Defaults->SetBoolField(TEXT("HideHelp"), false);
  Defaults->SetStringField(TEXT("ExportVideo_Path"), ContentDir + TEXT("ExportVideo"));
  Defaults->SetStringField(TEXT("Screenshot_Path"), ContentDir + TEXT("Screenshots"));
  Defaults->SetNumberField(TEXT("Screenshot_Width"), 1920);
  Defaults->SetNumberField(TEXT("Screenshot_Height"), 1080);
  Defaults->SetNumberField(TEXT("Rendering_Value"), 100);
  Defaults->SetNumberField(TEXT("LightAO_Value"), 2);
  Defaults->SetStringField(TEXT("OpenLevelName"), FString());
  return Defaults;
}

bool WriteSettingsObject(const FJsonObject& Object)
{
  FString Text;
  const TSharedRef<TJsonWriter<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>> Writer =
      TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text);
  FJsonSerializer::Serialize(MakeShared<FJsonObject>(Object), Writer);
  const FString Path = GetSettingsFilePath();
  if (!FFileHelper::SaveStringToFile(Text, *Path))
  {
    UE_LOG(LogVRSettings, Error, TEXT("The settings file %s could not be written"), *Path);
    return false;
  }
  return true;
}

/** The engine's screenshot folder follows "Screenshot_Path" (empty: the engine's own). */
void ApplyScreenshotFolder()
{
  FString Folder;
  GSettings->TryGetStringField(TEXT("Screenshot_Path"), Folder);
  FPaths::SetScreenShotDir(Folder);
}

/** GSettings with every key of the record, the missing ones at their defaults, so that a setter
 *  always writes the whole record. */
void CompleteSettingsRecord()
{
  if (!GSettings.IsValid())
  {
    LoadSettings();
  }
  TSharedRef<FJsonObject> Whole = MakeDefaultSettings();
  for (const auto& Field : GSettings->Values)
  {
    Whole->SetField(Field.Key, Field.Value);
  }
  GSettings = Whole;
}

double GetSettingsNumber(const TCHAR* Key)
{
  double Value = 0.0;
  if (GSettings.IsValid())
  {
    GSettings->TryGetNumberField(Key, Value);
  }
  return Value;
}

FString GetSettingsString(const TCHAR* Key)
{
  FString Value;
  if (GSettings.IsValid())
  {
    GSettings->TryGetStringField(Key, Value);
  }
  return Value;
}

}  // namespace

FString GetSettingsFilePath()
{
  return FPaths::GameContentDir() + TEXT("Config/vr_setting.data");
}

void LoadSettings()
{
  const FString Path = GetSettingsFilePath();
  FString Text;
  FFileHelper::LoadFileToString(Text, *Path);
  GSettings = MakeShared<FJsonObject>();
  if (!Text.IsEmpty())
  {
    TSharedPtr<FJsonObject> Parsed;
    if (FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Parsed) && Parsed.IsValid())
    {
      GSettings = Parsed;
      ApplyScreenshotFolder();
      return;
    }
    // A file that does not parse is kept beside the new one, so that a hand edit gone wrong loses
    // nothing and the program still starts from whole defaults.
    const FString Backup = Path + TEXT(".bak");
    if (!IFileManager::Get().Move(*Backup, *Path))
    {
      UE_LOG(LogVRSettings, Error, TEXT("The unreadable settings file %s could not be kept as %s"), *Path, *Backup);
    }
    else
    {
      UE_LOG(LogVRSettings, Warning, TEXT("The settings file %s does not parse; kept as %s, defaults written"), *Path,
             *Backup);
    }
  }
  // The defaults written are also the ones held, so that a setter right after a first run writes
  // the whole record rather than only its own keys.
  GSettings = MakeDefaultSettings();
  WriteSettingsObject(*GSettings);
  ApplyScreenshotFolder();
}

bool SaveSettings()
{
  if (!GSettings.IsValid())
  {
    return false;
  }
  return WriteSettingsObject(*GSettings);
}

bool IsValidLevelName(const FString& LevelName)
{
  if (LevelName.IsEmpty())
  {
    return false;
  }
  for (int32 Index = 0; Index < LevelName.Len(); ++Index)
  {
    const TCHAR Char = LevelName[Index];
    const bool bPlain = (Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z') || (Char >= '0' && Char <= '9') ||
                        Char == '_' || Char == '-';
    if (!bPlain)
    {
      return false;
    }
  }
  return true;
}

FString GetOpenLevelName()
{
  return GetSettingsString(TEXT("OpenLevelName"));
}

FString GetLevelFolderName()
{
  const FString LevelName = GetOpenLevelName();
  // The folder name ends up in paths that snapshots are written into and deleted from.
  if (!IsValidLevelName(LevelName))
  {
    return FString();
  }
  const int32 Underscore = LevelName.Find(TEXT("_"));
  return LevelName.Mid(Underscore + 1);
}

FString GetExportVideoPath()
{
  return GetSettingsString(TEXT("ExportVideo_Path"));
}

FIntPoint GetScreenshotSize()
{
  const int32 Width = TruncateToInt32(GetSettingsNumber(TEXT("Screenshot_Width")));
  const int32 Height = TruncateToInt32(GetSettingsNumber(TEXT("Screenshot_Height")));
  if (Width < 1 || Height < 1)
  {
    return FIntPoint(1920, 1080);
  }
  // A size beyond what a screenshot can be would make a buffer too large to allocate.
  return FIntPoint(FMath::Min(Width, MaxScreenshotExtent), FMath::Min(Height, MaxScreenshotExtent));
}

int32 GetRenderingValue()
{
  return TruncateToInt32(GetSettingsNumber(TEXT("Rendering_Value")));
}

int32 GetLightAOValue()
{
  return TruncateToInt32(GetSettingsNumber(TEXT("LightAO_Value")));
}

bool GetHideHelp()
{
  bool bValue = false;
  if (GSettings.IsValid())
  {
    GSettings->TryGetBoolField(TEXT("HideHelp"), bValue);
  }
  return bValue;
}

void SetExportVideoPath(const FString& Path)
{
  CompleteSettingsRecord();
  GSettings->SetStringField(TEXT("ExportVideo_Path"), Path);
  SaveSettings();
}

void SetScreenshotPath(const FString& Path)
{
  CompleteSettingsRecord();
  GSettings->SetStringField(TEXT("Screenshot_Path"), Path);
  SaveSettings();
}

void SetHideHelp(bool bHideHelp)
{
  CompleteSettingsRecord();
  GSettings->SetBoolField(TEXT("HideHelp"), bHideHelp);
  SaveSettings();
}

void SetScreenshotSize(int32 Width, int32 Height)
{
  CompleteSettingsRecord();
  GSettings->SetNumberField(TEXT("Screenshot_Width"), Width);
  GSettings->SetNumberField(TEXT("Screenshot_Height"), Height);
  SaveSettings();
}

void SetRenderingAndLightAOValues(FString RenderingValue, FString LightAOValue)
{
  CompleteSettingsRecord();
  GSettings->SetNumberField(TEXT("Rendering_Value"), FCString::Atoi(*RenderingValue));
  GSettings->SetNumberField(TEXT("LightAO_Value"), FCString::Atoi(*LightAOValue));
  SaveSettings();
}
