/*
 * Builds the settings from one JSON file, starting from the struct's defaults and overwriting what
 * the file provides. A missing file is a normal case and returns the defaults silently, while
 * unreadable JSON logs a warning first. Nothing is cached, and class paths and key names are
 * stored as text or names without being resolved here.
 */
#include "Engine/ProjectSettings.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

DEFINE_LOG_CATEGORY_STATIC(LogProjectSettings, Log, All);

FProjectSettings FProjectSettings::Load()
{
  FProjectSettings Settings;
  const FString Filename = FPaths::Combine(FPaths::GameContentDir(), TEXT("ProjectSettings.json"));
  FString Text;
  if (!FFileHelper::LoadFileToString(Text, *Filename))
  {
    return Settings;
  }
  TSharedPtr<FJsonObject> Json;
  if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Json) || !Json.IsValid())
  {
    UE_LOG(LogProjectSettings, Warning, TEXT("%s is not a JSON object; defaults are used"), *Filename);
    return Settings;
  }
  // A missing field leaves the member at its default.
  Json->TryGetStringField(TEXT("GameDefaultMap"), Settings.GameDefaultMap);
  Json->TryGetStringField(TEXT("GlobalDefaultGameMode"), Settings.GlobalDefaultGameMode);
  Json->TryGetStringField(TEXT("DefaultPawnClass"), Settings.DefaultPawnClass);
  Json->TryGetStringField(TEXT("HUDClass"), Settings.HUDClass);

  const TArray<TSharedPtr<FJsonValue>>* Actions = nullptr;
  if (Json->TryGetArrayField(TEXT("ActionMappings"), Actions))
  {
    for (const TSharedPtr<FJsonValue>& Value : *Actions)
    {
      const TSharedPtr<FJsonObject>* Entry = nullptr;
      FString Name;
      FString Key;
      // The order matters: Entry may be dereferenced only after TryGetObject has set it. A faulty
      // mapping is skipped alone and the rest of the array is still read.
      if (!Value || !Value->TryGetObject(Entry) || !(*Entry)->TryGetStringField(TEXT("ActionName"), Name) ||
          !(*Entry)->TryGetStringField(TEXT("Key"), Key))
      {
        UE_LOG(LogProjectSettings, Warning, TEXT("An action mapping lacks ActionName or Key; it is skipped"));
        continue;
      }
      // The modifier flags keep the struct's defaults where the entry does not give them.
      FInputActionKeyMapping Mapping;
      Mapping.ActionName = FName(*Name);
      Mapping.Key = FKey(*Key);
      (*Entry)->TryGetBoolField(TEXT("bShift"), Mapping.bShift);
      (*Entry)->TryGetBoolField(TEXT("bCtrl"), Mapping.bCtrl);
      (*Entry)->TryGetBoolField(TEXT("bAlt"), Mapping.bAlt);
      // Entries are appended without a duplicate check, so one action can be bound to several
      // keys.
      Settings.ActionMappings.Add(Mapping);
    }
  }
  const TArray<TSharedPtr<FJsonValue>>* Axes = nullptr;
  if (Json->TryGetArrayField(TEXT("AxisMappings"), Axes))
  {
    for (const TSharedPtr<FJsonValue>& Value : *Axes)
    {
      const TSharedPtr<FJsonObject>* Entry = nullptr;
      FString Name;
      FString Key;
      if (!Value || !Value->TryGetObject(Entry) || !(*Entry)->TryGetStringField(TEXT("AxisName"), Name) ||
          !(*Entry)->TryGetStringField(TEXT("Key"), Key))
      {
        UE_LOG(LogProjectSettings, Warning, TEXT("An axis mapping lacks AxisName or Key; it is skipped"));
        continue;
      }
      FInputAxisKeyMapping Mapping;
      Mapping.AxisName = FName(*Name);
      Mapping.Key = FKey(*Key);
      // The number is read as a double and narrowed. Without a "Scale" field the mapping keeps the
      // struct's own default, not this initial value.
      double Scale = 1.0;
      if ((*Entry)->TryGetNumberField(TEXT("Scale"), Scale))
      {
        Mapping.Scale = static_cast<float>(Scale);
      }
      Settings.AxisMappings.Add(Mapping);
    }
  }
  return Settings;
}
