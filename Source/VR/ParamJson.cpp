// The web-service parameter file: its loader into GParams and the two getters.
#include "ParamJson.h"

#include "GameStatics.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

FString GetParamFilePath()
{
  return FPaths::GameContentDir() + TEXT("webdata/param.json");
}

bool LoadJsonObjectFile(const FString& Filename, TSharedPtr<FJsonObject>& OutObject)
{
  FString Text;
  // The result of the read is not needed: a failed read leaves Text empty, which the next check
  // rejects.
  FFileHelper::LoadFileToString(Text, *Filename);
  if (Text.IsEmpty())
  {
    return false;
  }
  TSharedPtr<FJsonObject> Parsed;
  if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Parsed) || !Parsed.IsValid())
  {
    return false;
  }
  OutObject = Parsed;
  return true;
}

void LoadParamJson()
{
  // The fresh object replaces the old values before the read, so after a failed load GParams is
  // valid but empty and the getters return empty strings.
  GParams = MakeShared<FJsonObject>();
  LoadJsonObjectFile(GetParamFilePath(), GParams);
}

namespace
{
// Returns an empty string when GParams is not yet loaded or the key is absent, so callers cannot
// tell these cases apart.
FString GetParamString(const TCHAR* Key)
{
  FString Value;
  if (GParams.IsValid())
  {
    GParams->TryGetStringField(Key, Value);
  }
  return Value;
}
}  // namespace

FString GetParamKey()
{
  return GetParamString(TEXT("key"));
}

FString GetParamUrl()
{
  return GetParamString(TEXT("url"));
}
