// UARMaterialManager: the start-up scan of the editable material slots, the web-service requests
// (envelope, download, picture upload and its filing), the material list and icons, and the saved
// scene configuration in webdata/config.json and at the web service.
#include "ARMaterialManager.h"

#include "Brushes/SlateDynamicImageBrush.h"
#include "Components/StaticMeshComponent.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/Texture2D.h"
#include "GameStatics.h"
#include "HttpModule.h"
#include "IImageWrapperModule.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "MaterialArchive.h"
#include "NewVRCharacter.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "ParamJson.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "SEditorBox.h"
#include "SHUDWidget.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "UObject/CompiledIn.h"
#include "UObject/UObjectGlobals.h"
#include "VRPlayerController.h"
#include "Widgets/Images/SImage.h"

#include <cstring>

IMPLEMENT_UCLASS(UARMaterialManager, "/Script/VR", CLASS_RequiredAPI) {}

const FString GUploadBoundary(TEXT("----LumarelleUE4Client20150922ABS"));
bool GUploadIsPanorama = false;
FHttpCompletionFunction GPanoramaSaveCompletion = nullptr;
int32 GPanoramaAid = 0;
bool GPanoramaPageReady = false;
int32 GRequestCounter = 1;

namespace
{
/** A record as it stood when a save or a read went out: what it names and its parameters. */
struct FRecordSnapshot
{
  FString MaterialName;
  FString MaterialShowName;
  int32 MaterialId = 0;
  bool bModified = false;
  UMaterialInstanceDynamic* Instance = nullptr;
  UMaterialInterface* Parent = nullptr;
  TArray<FScalarParameterValue> Scalars;
  TArray<FVectorParameterValue> Vectors;
  TArray<FTextureParameterValue> Textures;
};

/** A save in flight: the records and the configuration it sent. */
struct FSaveInFlight
{
  int32 LevelGeneration = 0;
  bool bFileWritten = false;
  TArray<FRecordSnapshot> Records;
  TSharedPtr<FJsonObject> Scenes;
  TArray<TSharedPtr<FJsonValue>> Entries;
};

/** A "ReadConfig" in flight: the records and scene options as they stood when it went out. */
struct FReadInFlight
{
  int32 LevelGeneration = 0;
  int32 SceneOptionsChanges = 0;
  TArray<FRecordSnapshot> Records;
};

/** A brush the manager keeps for as long as its image shows it. */
struct FShownBrush
{
  TWeakPtr<SImage> Image;
  TSharedPtr<FSlateDynamicImageBrush> Brush;
};

const TCHAR* const ContentTypeJson = TEXT("application/json; charset=utf-8");

// Each level start counts up, so that replies to requests of an earlier level find nothing.
int32 GLevelGeneration = 0;
int32 GLatestListRequest = 0;
int32 GLatestSaveNumber = 0;
int32 GLastCommittedSave = 0;
int32 GLatestReadNumber = 0;
int32 GSceneOptionsChanges = 0;
TMap<int32, FSaveInFlight> GSavesInFlight;
TMap<int32, FReadInFlight> GReadsInFlight;
TArray<TSharedPtr<FJsonObject>> GRecordSavedEntries;
TArray<FShownBrush> GShownBrushes;

/** A new level: no download of an earlier level counts as busy, shows progress or applies. */
void ResetMaterialDownloads();

/** A level actor the controller keeps, however it holds it. */
[[maybe_unused]] AActor* KeptActor(AActor* Actor)
{
  return Actor;
}

[[maybe_unused]] AActor* KeptActor(const TWeakObjectPtr<AActor>& Actor)
{
  return Actor.Get();
}

/** The HUD's editor box while the level's controller has its HUD; null otherwise. */
TSharedPtr<SEditorBox> FindEditorBox()
{
  if (!GVRPlayerController || !GVRPlayerController->HUDWidget.IsValid())
  {
    return nullptr;
  }
  return GVRPlayerController->HUDWidget->EditorBox;
}

FString SerializePretty(const TSharedRef<FJsonObject>& Object)
{
  FString Text;
  const TSharedRef<TJsonWriter<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>> Writer =
    TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text);
  FJsonSerializer::Serialize(Object, Writer);
  return Text;
}

void ScanMaterialRecords(UWorld* World)
{
  for (TActorIterator<AStaticMeshActor> It(World); It; ++It)
  {
    AStaticMeshActor* Actor = *It;
    TArray<UStaticMeshComponent*> Components;
    Actor->GetComponents(Components);
    if (Components.Num() == 0)
    {
      continue;
    }
    UStaticMeshComponent* Component = Components[0];
    for (int32 Slot = 0; Slot < Component->GetNumMaterials(); ++Slot)
    {
      UMaterialInterface* Material = Component->GetMaterial(Slot);
      float Selection = 0.0f;
      if (!Material || !Material->GetScalarParameterValue(FName(TEXT("sel")), Selection))
      {
        continue;
      }
      FMaterialRecord Record;
      Record.ObjectName = Actor->GetName();
      Record.Actor = Actor;
      Record.MaterialIndex = Slot;
      Record.MaterialInstance = UMaterialInstanceDynamic::Create(Material, Material);
      Record.BaseMaterialInstance = UMaterialInstanceDynamic::Create(Material, Material);
      Record.MaterialName = Record.MaterialInstance->Parent->GetName();
      Record.SavedMaterialName = Record.MaterialName;
      Record.LevelMaterialPath = Material->GetPathName();
      GMaterialRecords.Add(Record);
      Component->SetMaterial(Slot, Record.MaterialInstance);
    }
  }
}

void ReadServerEndpoints()
{
  TSharedPtr<FJsonObject> Params;
  if (!LoadJsonObjectFile(GParamPath, Params))
  {
    return;
  }
  GServerUrl = FString();
  GServerKey = FString();
  GUploadUrl = FString();
  Params->TryGetStringField(TEXT("url"), GServerUrl);
  Params->TryGetStringField(TEXT("key"), GServerKey);
  Params->TryGetStringField(TEXT("file_url"), GUploadUrl);
}

// ---- Pictures on images ----

/** Keeps Brush while Image shows it and lets the image's earlier brush of ours go. */
void ShowBrushOnImage(const TSharedPtr<SImage>& Image, const TSharedPtr<FSlateDynamicImageBrush>& Brush)
{
  Image->SetImage(Brush.Get());
  for (int32 Index = GShownBrushes.Num() - 1; Index >= 0; --Index)
  {
    if (!GShownBrushes[Index].Image.IsValid())
    {
      GShownBrushes.RemoveAt(Index);
    }
  }
  for (FShownBrush& Shown : GShownBrushes)
  {
    if (Shown.Image.Pin() == Image)
    {
      Shown.Brush = Brush;
      return;
    }
  }
  GShownBrushes.Add(FShownBrush{Image, Brush});
}

/** A new texture of the picture's size and pixels; null when Compressed is not a picture of Format. */
UTexture2D* DecodePicture(const TArray<uint8>& Compressed, EImageFormat::Type Format)
{
  const IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
  const TArray<uint8>* Raw = nullptr;
  if (!Wrapper.IsValid() || Compressed.Num() == 0 || !Wrapper->SetCompressed(Compressed.GetData(), Compressed.Num()) ||
      !Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw) || !Raw)
  {
    return nullptr;
  }
  UTexture2D* Texture = UTexture2D::CreateTransient(Wrapper->GetWidth(), Wrapper->GetHeight(), PF_B8G8R8A8);
  if (!Texture || Texture->GetMipData().Num() != Raw->Num())
  {
    return nullptr;
  }
  std::memcpy(Texture->GetMipData().GetData(), Raw->GetData(), static_cast<size_t>(Raw->Num()));
  Texture->UpdateResource();
  return Texture;
}

/** Shows Texture on Image as the brush "NetworkImage" of the texture's size; the brush owns it. */
void ShowTextureOnImage(const TSharedPtr<SImage>& Image, UTexture2D* Texture)
{
  const FVector2D Size(static_cast<float>(Texture->GetSizeX()), static_cast<float>(Texture->GetSizeY()));
  ShowBrushOnImage(Image, MakeShareable(new FSlateDynamicImageBrush(Texture, Size, FName(TEXT("NetworkImage")),
                                                                     FLinearColor(1.0f, 1.0f, 1.0f, 1.0f),
                                                                     ESlateBrushTileType::NoTile,
                                                                     ESlateBrushImageType::FullColor)));
}

/** Decodes and shows a picture on Image; false, with the image unchanged, when it does not decode. */
bool ShowPictureOnImage(const TSharedPtr<SImage>& Image, const TArray<uint8>& Compressed, EImageFormat::Type Format)
{
  UTexture2D* Texture = DecodePicture(Compressed, Format);
  if (!Texture)
  {
    return false;
  }
  ShowTextureOnImage(Image, Texture);
  return true;
}

FString IconCachePath(int32 Id)
{
  return GIconCacheDir + FString::FromInt(Id) + TEXT(".jpg");
}

// ---- Records: snapshots and saved entries ----

FRecordSnapshot SnapshotRecord(const FMaterialRecord& Record)
{
  FRecordSnapshot Snapshot;
  Snapshot.MaterialName = Record.MaterialName;
  Snapshot.MaterialShowName = Record.MaterialShowName;
  Snapshot.MaterialId = Record.MaterialId;
  Snapshot.bModified = Record.bModified;
  Snapshot.Instance = Record.MaterialInstance;
  if (Record.MaterialInstance)
  {
    Snapshot.Parent = Record.MaterialInstance->Parent;
    Snapshot.Scalars = Record.MaterialInstance->ScalarParameterValues;
    Snapshot.Vectors = Record.MaterialInstance->VectorParameterValues;
    Snapshot.Textures = Record.MaterialInstance->TextureParameterValues;
  }
  return Snapshot;
}

TArray<FRecordSnapshot> SnapshotRecords()
{
  TArray<FRecordSnapshot> Snapshots;
  for (const FMaterialRecord& Record : GMaterialRecords)
  {
    Snapshots.Add(SnapshotRecord(Record));
  }
  return Snapshots;
}

template <class ParameterType>
bool SameParameters(const TArray<ParameterType>& A, const TArray<ParameterType>& B)
{
  if (A.Num() != B.Num())
  {
    return false;
  }
  for (int32 Index = 0; Index < A.Num(); ++Index)
  {
    if (A[Index].ParameterName != B[Index].ParameterName || !(A[Index].ParameterValue == B[Index].ParameterValue))
    {
      return false;
    }
  }
  return true;
}

/** Whether the record still names what Snapshot names, on the same instance with the same values. */
bool IsUnchangedSince(const FMaterialRecord& Record, const FRecordSnapshot& Snapshot)
{
  const FRecordSnapshot Now = SnapshotRecord(Record);
  return Now.MaterialName.Equals(Snapshot.MaterialName) && Now.MaterialShowName.Equals(Snapshot.MaterialShowName) &&
         Now.MaterialId == Snapshot.MaterialId && Now.bModified == Snapshot.bModified && Now.Instance == Snapshot.Instance &&
         SameParameters(Now.Scalars, Snapshot.Scalars) && SameParameters(Now.Vectors, Snapshot.Vectors) &&
         SameParameters(Now.Textures, Snapshot.Textures);
}

void SetRecordSavedEntry(int32 RecordIndex, const TSharedPtr<FJsonObject>& Entry)
{
  if (GRecordSavedEntries.Num() < GMaterialRecords.Num())
  {
    GRecordSavedEntries.SetNum(GMaterialRecords.Num());
  }
  GRecordSavedEntries[RecordIndex] = Entry;
}

float ScalarOf(const UMaterialInstanceDynamic* Instance, const TCHAR* Name)
{
  float Value = 0.0f;
  if (Instance)
  {
    Instance->GetScalarParameterValue(FName(Name), Value);
  }
  return Value;
}

/** The saved-configuration entry of one record, in the file's member order. */
TSharedRef<FJsonObject> MakeMaterialEntry(const FMaterialRecord& Record)
{
  const UMaterialInstanceDynamic* Instance = Record.MaterialInstance;
  FString Color(TEXT("FFFFFFFF"));
  FLinearColor BaseColor;
  if (Instance && Instance->GetVectorParameterValue(FName(TEXT("BaseColor")), BaseColor))
  {
    const FColor Bytes = BaseColor.ToFColor(false);
    Color = FString::Printf(TEXT("%02X%02X%02X%02X"), Bytes.R, Bytes.G, Bytes.B, Bytes.A);
  }
  TSharedRef<FJsonObject> Entry = MakeShared<FJsonObject>();
  Entry->SetStringField(TEXT("ObjectName"), Record.ObjectName);
  Entry->SetNumberField(TEXT("MaterialIndex"), Record.MaterialIndex);
  Entry->SetNumberField(TEXT("MaterialId"), Record.MaterialId);
  Entry->SetStringField(TEXT("MaterialShowName"), Record.MaterialShowName);
  Entry->SetStringField(TEXT("MaterialName"), Record.MaterialName);
  Entry->SetStringField(TEXT("MaterialColor"), Color);
  Entry->SetNumberField(TEXT("MaterialSaturation"), ScalarOf(Instance, TEXT("BaseMap_D")));
  Entry->SetNumberField(TEXT("MaterialGray"), ScalarOf(Instance, TEXT("BaseMap_In")));
  Entry->SetNumberField(TEXT("MaterialCoarse"), ScalarOf(Instance, TEXT("NormalIntensity")));
  Entry->SetNumberField(TEXT("MaterialSize"), ScalarOf(Instance, TEXT("UvScale")));
  Entry->SetNumberField(TEXT("MaterialDirection"), ScalarOf(Instance, TEXT("UvRota")));
  return Entry;
}

/** Commits what one confirmed save sent: saved names and parameters of the records it saw as
 *  modified, the modified mark only where nothing changed since, and the configuration in force. */
void CommitSave(const FSaveInFlight& Save)
{
  for (int32 Index = 0; Index < GMaterialRecords.Num() && Index < Save.Records.Num(); ++Index)
  {
    FMaterialRecord& Record = GMaterialRecords[Index];
    const FRecordSnapshot& Sent = Save.Records[Index];
    if (Sent.bModified)
    {
      Record.SavedMaterialName = Sent.MaterialName;
      Record.SavedMaterialShowName = Sent.MaterialShowName;
      Record.SavedMaterialId = Sent.MaterialId;
      if (UMaterialInstanceDynamic* Saved = UMaterialInstanceDynamic::Create(Sent.Parent, Sent.Parent))
      {
        Saved->ScalarParameterValues = Sent.Scalars;
        Saved->VectorParameterValues = Sent.Vectors;
        Saved->TextureParameterValues = Sent.Textures;
        Record.BaseMaterialInstance = Saved;
      }
    }
    // A change made after the save went out is not in it: the record stays modified.
    if (IsUnchangedSince(Record, Sent))
    {
      Record.bModified = false;
    }
    if (Index < Save.Entries.Num() && Save.Entries[Index].IsValid())
    {
      SetRecordSavedEntry(Index, Save.Entries[Index]->AsObject());
    }
  }
  GSceneConfig = Save.Scenes;
  GSavedMaterialEntries = Save.Entries;
}

/** Applies a configuration; with Read, what changed after that read went out is left alone. */
bool ApplyConfigText(const FString& Text, const FReadInFlight* Read)
{
  const TSharedPtr<FJsonObject> Config = FServiceReply::ParseObject(Text);
  if (!Config.IsValid())
  {
    return false;
  }
  const TArray<TSharedPtr<FJsonValue>> Categories = FServiceReply::GetArray(*Config, TEXT("MaterialCategory"));
  if (Categories.Num() > 0)
  {
    GMaterialCategoryOptions.Empty();
    for (const TSharedPtr<FJsonValue>& Category : Categories)
    {
      FString Name;
      if (Category.IsValid() && Category->TryGetString(Name))
      {
        GMaterialCategoryOptions.Add(MakeShared<FString>(Name));
      }
    }
  }
  GSavedMaterialEntries = FServiceReply::GetArray(*Config, TEXT("Materials"));

  // A day time or weather the user chose after the read went out stays.
  if (!Read || Read->SceneOptionsChanges == GSceneOptionsChanges)
  {
    GSceneConfig = FServiceReply::GetObject(*Config, TEXT("Scenes"));
    AActor* DayWeatherActor = GVRPlayerController ? KeptActor(GVRPlayerController->DayWeatherActor) : nullptr;
    if (GSceneConfig.IsValid() && GSceneConfig->HasField(TEXT("DayTime")) && GSceneConfig->HasField(TEXT("Weather")) &&
        DayWeatherActor)
    {
      // Through the controller, which keeps what the level was given last (the editor gives it back).
      GVRPlayerController->ApplyDayTime(GetSceneDayTime());
      GVRPlayerController->ApplyWeather(GetSceneWeather());
    }
  }

  for (const TSharedPtr<FJsonValue>& Value : GSavedMaterialEntries)
  {
    if (!Value.IsValid() || Value->Type != EJson::Object)
    {
      continue;
    }
    const TSharedPtr<FJsonObject>& Entry = Value->AsObject();
    const int32 MaterialIndex = FServiceReply::GetInteger(*Entry, TEXT("MaterialIndex"));
    const int32 RecordIndex = FindMaterialRecord(FServiceReply::GetString(*Entry, TEXT("ObjectName")), MaterialIndex);
    if (RecordIndex < 0)
    {
      continue;
    }
    // A record the user changed after the read went out keeps the change.
    if (Read && (RecordIndex >= Read->Records.Num() || !IsUnchangedSince(GMaterialRecords[RecordIndex], Read->Records[RecordIndex])))
    {
      continue;
    }
    // Each record keeps the entry that matched it, whatever its place in the array.
    SetRecordSavedEntry(RecordIndex, Entry);
    UARMaterialManager::ApplySavedMaterial(RecordIndex, Entry);
  }
  return true;
}
}  // namespace

// ---- The reply rule ----

bool FServiceReply::IsAccepted(const FHttpResponsePtr& Response)
{
  return Response.IsValid() && Response->GetResponseCode() >= 200 && Response->GetResponseCode() <= 399;
}

TSharedPtr<FJsonObject> FServiceReply::ReadObject(const FHttpResponsePtr& Response)
{
  return IsAccepted(Response) ? ParseObject(Response->GetContentAsString()) : nullptr;
}

TSharedPtr<FJsonObject> FServiceReply::ParseObject(const FString& Text)
{
  TSharedPtr<FJsonObject> Object;
  if (Text.IsEmpty() || !FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Object))
  {
    return nullptr;
  }
  return Object;
}

FString FServiceReply::GetString(const FJsonObject& Object, const TCHAR* Name)
{
  const TSharedPtr<FJsonValue> Field = Object.GetField<EJson::String>(Name);
  return Field->Type == EJson::String ? Field->AsString() : FString();
}

double FServiceReply::GetNumber(const FJsonObject& Object, const TCHAR* Name)
{
  const TSharedPtr<FJsonValue> Field = Object.GetField<EJson::Number>(Name);
  return Field->Type == EJson::Number ? Field->AsNumber() : 0.0;
}

int32 FServiceReply::GetInteger(const FJsonObject& Object, const TCHAR* Name)
{
  return TruncateToInt32(GetNumber(Object, Name));
}

TArray<TSharedPtr<FJsonValue>> FServiceReply::GetArray(const FJsonObject& Object, const TCHAR* Name)
{
  const TSharedPtr<FJsonValue> Field = Object.GetField<EJson::Array>(Name);
  return Field->Type == EJson::Array ? Field->AsArray() : TArray<TSharedPtr<FJsonValue>>();
}

TSharedPtr<FJsonObject> FServiceReply::GetObject(const FJsonObject& Object, const TCHAR* Name)
{
  const TSharedPtr<FJsonValue> Field = Object.GetField<EJson::Object>(Name);
  return Field->Type == EJson::Object ? Field->AsObject() : nullptr;
}

// ---- Requests ----

void PostJsonRequest(const FString& Action, TSharedPtr<FJsonObject> Payload, FHttpCompletionFunction Completion)
{
  PostJsonRequest(Action, Payload, Completion ? FHttpRequestCompleteDelegate::CreateStatic(Completion)
                                              : FHttpRequestCompleteDelegate());
}

void PostJsonRequest(const FString& Action, TSharedPtr<FJsonObject> Payload,
                     const FHttpRequestCompleteDelegate& Completion)
{
  if (!Payload.IsValid())
  {
    Payload = MakeShared<FJsonObject>();
  }
  Payload->SetStringField(TEXT("key"), GServerKey);
  Payload->SetStringField(TEXT("action"), Action);
  const TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
  Request->SetHeader(TEXT("Content-Type"), ContentTypeJson);
  // Without an address the module refuses the request, and its completion runs as failed on a
  // later frame: a busy overlay hides and a save gets its outcome.
  Request->SetURL(GServerUrl);
  Request->SetVerb(TEXT("POST"));
  Request->SetContentAsString(SerializePretty(Payload.ToSharedRef()));
  Request->OnProcessRequestComplete() = Completion;
  Request->ProcessRequest();
}

void UARMaterialManager::DownloadFile(TSharedPtr<FJsonObject> UrlObject, FHttpCompletionFunction Completion,
                                      FHttpProgressFunction Progress)
{
  DownloadFile(UrlObject, Completion ? FHttpRequestCompleteDelegate::CreateStatic(Completion) : FHttpRequestCompleteDelegate(),
               Progress ? FHttpRequestProgressDelegate::CreateStatic(Progress) : FHttpRequestProgressDelegate());
}

void UARMaterialManager::DownloadFile(TSharedPtr<FJsonObject> UrlObject, const FHttpRequestCompleteDelegate& Completion,
                                      const FHttpRequestProgressDelegate& Progress)
{
  const FString Url = UrlObject.IsValid() ? FServiceReply::GetString(*UrlObject, TEXT("url")) : FString();
  const TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
  // The address comes from the service: the module fetches http and https only, and anything
  // else (a local file, another scheme) completes as failed.
  Request->SetURL(Url);
  Request->SetVerb(TEXT("GET"));
  Request->OnProcessRequestComplete() = Completion;
  Request->OnRequestProgress() = Progress;
  Request->ProcessRequest();
}

namespace
{
/** The file name as it goes between the quotes of the part header: quotes, line breaks and other
 *  control characters would break the framing, so they become "_". */
FString PartFileName(const FString& FilePath)
{
  FString Name = FPaths::GetBaseFilename(FilePath);
  for (int32 Index = 0; Index < Name.Len(); ++Index)
  {
    const TCHAR C = Name[Index];
    if (C == TEXT('"') || C < 0x20 || C == 0x7F)
    {
      Name[Index] = TEXT('_');
    }
  }
  return Name + TEXT(".png");
}

void AppendUtf8(TArray<uint8>& Bytes, const FString& Text)
{
  const std::string Utf8 = ToUtf8(Text);
  Bytes.Append(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
}
}  // namespace

namespace
{
void SendImageFile(const TSharedRef<IHttpRequest>& Request, const FString& FilePath);
}

void UploadImageFile(const FString& FilePath, FUploadCompletionFunction Completion, bool bIsPanorama)
{
  const TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
  if (Completion)
  {
    Request->OnProcessRequestComplete().BindStatic(Completion, bIsPanorama);
  }
  SendImageFile(Request, FilePath);
}

void UploadImageFile(const FString& FilePath, const FHttpRequestCompleteDelegate& Completion)
{
  const TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
  Request->OnProcessRequestComplete() = Completion;
  SendImageFile(Request, FilePath);
}

namespace
{
void SendImageFile(const TSharedRef<IHttpRequest>& Request, const FString& FilePath)
{
  TArray<uint8> Picture;
  // A missing or empty picture is not uploaded (the service would file an empty picture); the
  // refused request completes as failed on a later frame.
  if (GUploadUrl.IsEmpty() || !FFileHelper::LoadFileToArray(Picture, *FilePath) || Picture.Num() == 0)
  {
    Request->ProcessRequest();
    return;
  }
  TArray<uint8> Body;
  AppendUtf8(Body, TEXT("--") + GUploadBoundary + TEXT("\r\n"));
  AppendUtf8(Body, TEXT("Content-Disposition:form-data;name=\"file\";filename=\"") + PartFileName(FilePath) + TEXT("\"\r\n"));
  AppendUtf8(Body, TEXT("Content-Type:application/octet-stream\r\n\r\n"));
  Body.Append(Picture);
  AppendUtf8(Body, TEXT("\r\n--") + GUploadBoundary + TEXT("--\r\n"));
  Request->SetHeader(TEXT("Content-Type"), TEXT("multipart/form-data; boundary=") + GUploadBoundary);
  Request->SetHeader(TEXT("Content-Length"), FString::FromInt(Body.Num()));
  Request->SetURL(GUploadUrl);
  Request->SetVerb(TEXT("POST"));
  Request->SetContent(Body);
  Request->ProcessRequest();
}
}  // namespace

void UploadScreenshot(FString FilePath, bool bIsPanorama)
{
  UploadImageFile(FilePath, &OnImageUploadResponse, bIsPanorama);
}

void OnImageUploadResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool, bool bIsPanorama)
{
  const TSharedPtr<FJsonObject> Reply = FServiceReply::ReadObject(Response);
  if (!Reply.IsValid() || !FServiceReply::GetString(*Reply, TEXT("status")).Equals(TEXT("ok"), ESearchCase::IgnoreCase))
  {
    return;
  }
  const FString Url = FServiceReply::GetString(*Reply, TEXT("url"));
  if (Url.IsEmpty())
  {
    return;
  }
  TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
  Payload->SetStringField(TEXT("url"), Url);
  // Each upload says itself whether it is a panorama: a panorama filing that failed earlier does
  // not turn later pictures into panoramas.
  if (bIsPanorama)
  {
    PostJsonRequest(GActionSaveFullview, Payload, GPanoramaSaveCompletion ? GPanoramaSaveCompletion : &OnPanoramaUploadResponse);
  }
  else
  {
    PostJsonRequest(GActionSaveScreenshot, Payload, &OnScreenshotSavedResponse);
  }
}

void OnPanoramaUploadResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool)
{
  const TSharedPtr<FJsonObject> Reply = FServiceReply::ReadObject(Response);
  if (!Reply.IsValid() || FServiceReply::GetNumber(*Reply, TEXT("status")) != 1.0)
  {
    return;
  }
  GPanoramaAid = FServiceReply::GetInteger(*Reply, TEXT("aid"));
  GUploadIsPanorama = false;
  GPanoramaSaveCompletion = nullptr;
  GPanoramaPageReady = true;
}

void OnScreenshotSavedResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool)
{
  if (const TSharedPtr<FJsonObject> Reply = FServiceReply::ReadObject(Response))
  {
    FServiceReply::GetNumber(*Reply, TEXT("status"));
  }
}

// ---- Material list and icons ----

void UARMaterialManager::RequestMaterialList(int32 ParentId, TSharedPtr<FString> CategoryName)
{
  if (const TSharedPtr<SEditorBox> EditorBox = FindEditorBox())
  {
    EditorBox->ShowLoadingOverlay();
  }
  TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
  Payload->SetNumberField(TEXT("ParentId"), ParentId);
  Payload->SetStringField(TEXT("CategoryName"), CategoryName.IsValid() ? *CategoryName : FString());
  const int32 ListRequest = ++GLatestListRequest;
  PostJsonRequest(GActionMaterialList, Payload,
                  FHttpRequestCompleteDelegate::CreateStatic(&UARMaterialManager::OnMaterialListResponse, ListRequest));
}

void UARMaterialManager::OnMaterialListResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool, int32 ListRequest)
{
  // Only the latest list request fills the grid: an earlier reply arriving last would show the
  // entries of a category the user already left.
  if (ListRequest != GLatestListRequest)
  {
    return;
  }
  const TSharedPtr<SEditorBox> EditorBox = FindEditorBox();
  if (EditorBox.IsValid())
  {
    EditorBox->HideLoadingOverlay();
  }
  const TSharedPtr<FJsonObject> Reply = FServiceReply::ReadObject(Response);
  if (!Reply.IsValid())
  {
    return;
  }
  GMaterialList.Empty();
  for (const TSharedPtr<FJsonValue>& Value : FServiceReply::GetArray(*Reply, TEXT("Materials")))
  {
    if (!Value.IsValid() || Value->Type != EJson::Object)
    {
      continue;
    }
    const FJsonObject& Element = *Value->AsObject();
    FMaterialListEntry Entry;
    Entry.MaterialShowName = FServiceReply::GetString(Element, TEXT("MaterialShowName"));
    Entry.Type = FServiceReply::GetInteger(Element, TEXT("Type"));
    Entry.MaterialId = FServiceReply::GetInteger(Element, TEXT("MaterialId"));
    if (Entry.Type == 1)
    {
      Entry.MaterialName = FServiceReply::GetString(Element, TEXT("MaterialName"));
    }
    GMaterialList.Add(Entry);
  }
  if (EditorBox.IsValid())
  {
    EditorBox->RebuildMaterialGrid();
  }
}

void UARMaterialManager::RequestMaterialIcons(TSharedPtr<SImage> Image, int32 Id)
{
  if (Id <= 0 || !Image.IsValid())
  {
    return;
  }
  TArray<uint8> Cached;
  if (FFileHelper::LoadFileToArray(Cached, *IconCachePath(Id)) && ShowPictureOnImage(Image, Cached, EImageFormat::JPEG))
  {
    return;
  }
  TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
  Payload->SetNumberField(TEXT("Id"), Id);
  const int32 Rand = GRequestCounter++;
  GIconRequests.Add(FIconRequest{Image, Rand});
  Payload->SetNumberField(TEXT("Rand"), Rand);
  PostJsonRequest(GActionDownloadMaterialIcon, Payload, &UARMaterialManager::OnMaterialIconResponse);
}

void UARMaterialManager::OnMaterialIconResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool)
{
  if (!Request.IsValid())
  {
    return;
  }
  const TArray<uint8>& Sent = Request->GetContent();
  const TSharedPtr<FJsonObject> Payload = FServiceReply::ParseObject(
    FromUtf8(std::string_view(reinterpret_cast<const char*>(Sent.GetData()), static_cast<size_t>(Sent.Num()))));
  if (!Payload.IsValid())
  {
    return;
  }
  const int32 Id = FServiceReply::GetInteger(*Payload, TEXT("Id"));
  const int32 Rand = FServiceReply::GetInteger(*Payload, TEXT("Rand"));
  TSharedPtr<SImage> Image;
  for (int32 Index = 0; Index < GIconRequests.Num(); ++Index)
  {
    if (GIconRequests[Index].Rand == Rand)
    {
      Image = GIconRequests[Index].Image;
      GIconRequests.RemoveAt(Index);
      break;
    }
  }
  if (!FServiceReply::IsAccepted(Response) || Id <= 0)
  {
    return;
  }
  // The reply is decoded as it came and cached only when it is a JPEG: a stored error page would
  // fail to decode at every build and ask the service again without end.
  const TArray<uint8>& Body = Response->GetContent();
  UTexture2D* Texture = DecodePicture(Body, EImageFormat::JPEG);
  if (!Texture)
  {
    return;
  }
  FFileHelper::SaveArrayToFile(Body, *IconCachePath(Id));
  if (Image.IsValid())
  {
    ShowTextureOnImage(Image, Texture);
  }
  else
  {
    DestroyObject(Texture);
  }
}

void LoadSnapshotImage(TSharedPtr<SImage> Image, int32 SnapshotId)
{
  const FSnapshotEntry* Snapshot = FindSnapshotById(SnapshotId);
  TArray<uint8> Picture;
  if (Image.IsValid() && Snapshot && FFileHelper::LoadFileToArray(Picture, *Snapshot->SceneImage))
  {
    ShowPictureOnImage(Image, Picture, EImageFormat::PNG);
  }
}

// ---- Saved scene configuration ----

bool IsMaterialModified(int32 RecordIndex)
{
  return GMaterialRecords[RecordIndex].bModified;
}

TSharedPtr<FJsonObject> GetRecordSavedEntry(int32 RecordIndex)
{
  return RecordIndex >= 0 && RecordIndex < GRecordSavedEntries.Num() ? GRecordSavedEntries[RecordIndex] : nullptr;
}

void NoteSceneOptionsChanged()
{
  ++GSceneOptionsChanges;
}

void UARMaterialManager::SaveConfig()
{
  TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
  GPendingMaterialEntries.Empty();
  GPendingSceneConfig = MakeShared<FJsonObject>();
  for (const FMaterialRecord& Record : GMaterialRecords)
  {
    GPendingMaterialEntries.Add(MakeShared<FJsonValueObject>(MakeMaterialEntry(Record)));
  }
  if (const TSharedPtr<SEditorBox> EditorBox = FindEditorBox())
  {
    GPendingSceneConfig->SetNumberField(TEXT("DayTime"), EditorBox->DayTime);
    GPendingSceneConfig->SetNumberField(TEXT("Weather"), EditorBox->Weather);
  }
  Root->SetObjectField(TEXT("Scenes"), GPendingSceneConfig);
  Root->SetArrayField(TEXT("Materials"), GPendingMaterialEntries);
  const FString FileText = SerializePretty(Root);

  // Each save keeps what it sent, so that its own confirmation commits exactly that.
  const int32 SaveNumber = ++GLatestSaveNumber;
  FSaveInFlight& Save = GSavesInFlight.Add(SaveNumber, FSaveInFlight());
  Save.LevelGeneration = GLevelGeneration;
  Save.Records = SnapshotRecords();
  Save.Scenes = GPendingSceneConfig;
  Save.Entries = GPendingMaterialEntries;
  PostJsonRequest(GActionSaveConfig, Root,
                  FHttpRequestCompleteDelegate::CreateStatic(&UARMaterialManager::OnSaveConfigResponse, SaveNumber));

  // A file that could not be written is not a save: its outcome is the error.
  Save.bFileWritten = FFileHelper::SaveStringToFile(FileText, *GConfigFilePath);
  if (!Save.bFileWritten)
  {
    UE_LOG(Lumarelle_ARMaterialManager_Error, Error, TEXT("Could not write the scene configuration %s"), *GConfigFilePath);
  }
}

void UARMaterialManager::OnSaveConfigResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool, int32 SaveNumber)
{
  FSaveInFlight* Found = GSavesInFlight.Find(SaveNumber);
  if (!Found)
  {
    return;
  }
  const FSaveInFlight Save = *Found;
  GSavesInFlight.Remove(SaveNumber);
  // A reply after the level changed finds records of another level: it touches nothing.
  if (Save.LevelGeneration != GLevelGeneration || !GMaterialManagerController)
  {
    return;
  }
  const TSharedPtr<FJsonObject> Reply = FServiceReply::ReadObject(Response);
  if (!Reply.IsValid() || FServiceReply::GetNumber(*Reply, TEXT("status")) != 1.0 || !Save.bFileWritten)
  {
    UE_LOG(Lumarelle_ARMaterialManager_Error, Warning, TEXT("Material param Save Error"));
    if (const TSharedPtr<SEditorBox> EditorBox = FindEditorBox())
    {
      EditorBox->ShowSaveResult(false);
    }
    return;
  }
  // A confirmation older than one already committed would take back the later state.
  if (SaveNumber >= GLastCommittedSave)
  {
    GLastCommittedSave = SaveNumber;
    CommitSave(Save);
  }
  UE_LOG(Lumarelle_ARMaterialManager_Error, Warning, TEXT("Material param Save Ok"));
  if (const TSharedPtr<SEditorBox> EditorBox = FindEditorBox())
  {
    EditorBox->ShowSaveResult(true);
  }
}

void UARMaterialManager::LoadSavedConfig()
{
  FString Text;
  FFileHelper::LoadFileToString(Text, *GConfigFilePath);
  if (ApplySceneConfig(Text))
  {
    return;
  }
  const int32 ReadNumber = ++GLatestReadNumber;
  FReadInFlight& Read = GReadsInFlight.Add(ReadNumber, FReadInFlight());
  Read.LevelGeneration = GLevelGeneration;
  Read.SceneOptionsChanges = GSceneOptionsChanges;
  Read.Records = SnapshotRecords();
  PostJsonRequest(GActionReadConfig, nullptr,
                  FHttpRequestCompleteDelegate::CreateStatic(&UARMaterialManager::OnReadConfigResponse, ReadNumber));
}

void UARMaterialManager::OnReadConfigResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool, int32 ReadNumber)
{
  FReadInFlight* Found = GReadsInFlight.Find(ReadNumber);
  if (!Found)
  {
    return;
  }
  const FReadInFlight Read = *Found;
  GReadsInFlight.Remove(ReadNumber);
  if (Read.LevelGeneration != GLevelGeneration || !GMaterialManagerController || !FServiceReply::IsAccepted(Response))
  {
    return;
  }
  ApplyConfigText(Response->GetContentAsString(), &Read);
}

bool UARMaterialManager::ApplySceneConfig(const FString& Text)
{
  return ApplyConfigText(Text, nullptr);
}

void UARMaterialManager::Initialize(AVRPlayerController* Controller)
{
  ++GLevelGeneration;
  GMaterialCategoryOptions.Empty();
  GMaterialCategoryOptions.Add(MakeShared<FString>(TEXT("所有材质")));
  GMaterialManagerController = Controller;
  const FString ContentDir = FPaths::GameContentDir();
  GConfigFilePath = ContentDir + TEXT("webdata/config.json");
  GParamPath = ContentDir + TEXT("webdata/param.json");
  GIconCacheDir = ContentDir + TEXT("temp/");
  GMaterialRecords.Empty();
  GRecordSavedEntries.Empty();
  ResetMaterialDownloads();
  // Icons asked for by the previous level's tiles are not shown any more.
  GIconRequests.Empty();
  if (Controller)
  {
    ScanMaterialRecords(Controller->GetWorld());
  }
  ReadServerEndpoints();
  LoadSavedConfig();
}

// ---- Applying materials and material downloads ----

namespace
{
/** The material one apply puts on a record: what goes into the record's name, shown name and id
 *  once it shows on the slot. */
struct FMaterialChoice
{
  FString MaterialName;
  FString MaterialShowName;
  int32 MaterialId = 0;
};

/** One "DownloadMaterialUrl" request and what follows it: its own record, choice and size, and the
 *  tile that shows its progress, through the reply, the archive's GET, its unpack and the apply. */
struct FMaterialDownload
{
  int32 LevelGeneration = 0;
  int32 RecordIndex = -1;
  int32 RequestId = 0;
  bool bTryInitial = false;
  FMaterialChoice Choice;
  /** The record's choice this download serves; a newer choice for the record supersedes it. */
  int32 ChoiceNumber = 0;
  int32 FileSize = 0;
  /** Counted in GMaterialDownloadBusy. */
  bool bCounted = false;
  TWeakPtr<SEditorBox> ProgressEditorBox;
  int32 ProgressTileIndex = -1;
  FString ProgressMaterialName;
};

enum class EApplyOutcome
{
  Applied,
  Absent,
  Refused,
};

int32 GLatestDownload = 0;
TMap<int32, FMaterialDownload> GMaterialDownloads;
int32 GLatestChoiceNumber = 0;
/** Per record, the number of its latest choice. */
TArray<int32> GRecordChoiceNumbers;

bool IsRecordIndex(int32 RecordIndex)
{
  return RecordIndex >= 0 && RecordIndex < GMaterialRecords.Num();
}

int32 TakeChoiceNumber(int32 RecordIndex)
{
  if (GRecordChoiceNumbers.Num() < GMaterialRecords.Num())
  {
    GRecordChoiceNumbers.SetNum(GMaterialRecords.Num());
  }
  GRecordChoiceNumbers[RecordIndex] = ++GLatestChoiceNumber;
  return GLatestChoiceNumber;
}

/** Whether the download still belongs to this level and to its record's latest choice. */
bool IsLive(const FMaterialDownload& Download)
{
  return Download.LevelGeneration == GLevelGeneration && GMaterialManagerController && IsRecordIndex(Download.RecordIndex) &&
         Download.RecordIndex < GRecordChoiceNumbers.Num() &&
         GRecordChoiceNumbers[Download.RecordIndex] == Download.ChoiceNumber;
}

/** The six saved parameters of Entry on Instance, in their fixed order. */
void SetEntryParameters(UMaterialInstanceDynamic* Instance, const FJsonObject& Entry)
{
  static const FName BaseColorName(TEXT("BaseColor"));
  static const FName BaseMapDName(TEXT("BaseMap_D"));
  static const FName BaseMapInName(TEXT("BaseMap_In"));
  static const FName NormalIntensityName(TEXT("NormalIntensity"));
  static const FName UvScaleName(TEXT("UvScale"));
  static const FName UvRotaName(TEXT("UvRota"));
  // The colour is read as the linear bytes the save writes, so that a load and a save give back
  // the same text instead of darkening it each time.
  const FColor Color = FColor::FromHex(FServiceReply::GetString(Entry, TEXT("MaterialColor")));
  Instance->SetVectorParameterValue(BaseColorName, Color.ReinterpretAsLinear());
  Instance->SetScalarParameterValue(BaseMapDName, static_cast<float>(FServiceReply::GetNumber(Entry, TEXT("MaterialSaturation"))));
  Instance->SetScalarParameterValue(BaseMapInName, static_cast<float>(FServiceReply::GetNumber(Entry, TEXT("MaterialGray"))));
  Instance->SetScalarParameterValue(NormalIntensityName, static_cast<float>(FServiceReply::GetNumber(Entry, TEXT("MaterialCoarse"))));
  Instance->SetScalarParameterValue(UvScaleName, static_cast<float>(FServiceReply::GetNumber(Entry, TEXT("MaterialSize"))));
  Instance->SetScalarParameterValue(UvRotaName, static_cast<float>(FServiceReply::GetNumber(Entry, TEXT("MaterialDirection"))));
}

UMaterialInterface* LoadMaterial(const FString& Path)
{
  return Cast<UMaterialInterface>(StaticLoadObject(UMaterialInterface::StaticClass(), nullptr, *Path));
}

void ShowDownloadError()
{
  if (GEngine)
  {
    GEngine->AddOnScreenDebugMessage(-1, 5.0f, FColor::Red, GMaterialDownloadErrorText);
  }
}

void ShowProgress(const FMaterialDownload& Download, bool bShow, const FString& Text)
{
  if (const TSharedPtr<SEditorBox> EditorBox = Download.ProgressEditorBox.Pin())
  {
    EditorBox->SetDownloadProgress(bShow, Download.ProgressTileIndex, Text, Download.ProgressMaterialName);
  }
}

/** Hides a finished download's progress unless another live download shows on the same tile. */
void HideProgress(int32 Number, const FMaterialDownload& Download)
{
  for (const TPair<int32, FMaterialDownload>& Other : GMaterialDownloads)
  {
    if (Other.Key != Number && IsLive(Other.Value) && Other.Value.ProgressEditorBox == Download.ProgressEditorBox &&
        Other.Value.ProgressTileIndex == Download.ProgressTileIndex &&
        Other.Value.ProgressMaterialName.Equals(Download.ProgressMaterialName, ESearchCase::IgnoreCase))
    {
      return;
    }
  }
  ShowProgress(Download, false, TEXT("0%"));
}

/** Takes the download out of the table, and out of the busy count when it was in it. */
FMaterialDownload EndDownload(int32 Number)
{
  const FMaterialDownload Download = GMaterialDownloads.FindChecked(Number);
  GMaterialDownloads.Remove(Number);
  if (Download.bCounted && Download.LevelGeneration == GLevelGeneration)
  {
    GMaterialDownloadBusy = FMath::Max(0, GMaterialDownloadBusy - 1);
  }
  return Download;
}

/** A download that cannot go on: its progress hides and the message shows; the record and its
 *  slot keep what they had. A download of an earlier level or an older choice ends silently. */
void FailDownload(int32 Number)
{
  const FMaterialDownload Download = EndDownload(Number);
  HideProgress(Number, Download);
  if (IsLive(Download))
  {
    ShowDownloadError();
  }
}

/** Puts Choice's material on the record's slot by the road RequestId and bTryInitial name. Absent
 *  when the material is not in the content folder (nothing changed); Refused when its name cannot
 *  be a content name or the loaded object is not the material asked for. */
EApplyOutcome ApplyChoice(int32 RecordIndex, const FMaterialChoice& Choice, int32 RequestId, bool bTryInitial)
{
  FMaterialRecord& Record = GMaterialRecords[RecordIndex];
  // A name from the service or a saved file goes into a content path only when it cannot leave
  // the material folder.
  if (!IsSafeMaterialName(Choice.MaterialName))
  {
    UE_LOG(LogTemp, Warning, TEXT("The material name \"%s\" is refused"), *Choice.MaterialName);
    return EApplyOutcome::Refused;
  }
  UMaterialInterface* Material = LoadMaterial(GMaterialAssetPrefix + Choice.MaterialName + TEXT(".") + Choice.MaterialName);
  // The slot's first material is not among the downloaded ones: a saved entry that names it (a
  // surface that was only re-coloured) finds it where it is, so its saved colour is not lost.
  const bool bNamesFirstMaterial =
    Choice.MaterialName.Equals(FPaths::GetExtension(Record.LevelMaterialPath), ESearchCase::IgnoreCase);
  if (!Material && (bTryInitial || bNamesFirstMaterial) && !Record.LevelMaterialPath.IsEmpty())
  {
    Material = LoadMaterial(Record.LevelMaterialPath);
  }
  if (!Material)
  {
    return EApplyOutcome::Absent;
  }
  // Each record takes its parameters from the saved entry that matched it, wherever that entry
  // stands in the saved array; with none, the material keeps its own defaults.
  const TSharedPtr<FJsonObject> Entry = GetRecordSavedEntry(RecordIndex);
  if (RequestId > 0)
  {
    Record.BaseMaterialInstance = UMaterialInstanceDynamic::Create(Material, Material);
    if (Entry.IsValid())
    {
      SetEntryParameters(Record.BaseMaterialInstance, *Entry);
    }
  }
  if (!Material->GetName().Equals(Choice.MaterialName, ESearchCase::IgnoreCase))
  {
    return EApplyOutcome::Refused;
  }
  UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Material, Material);
  if (RequestId > 0)
  {
    Instance->CopyParameterOverrides(Record.BaseMaterialInstance);
    Record.bModified = false;
  }
  else if (bTryInitial)
  {
    Record.bModified = false;
    if (Entry.IsValid())
    {
      SetEntryParameters(Instance, *Entry);
    }
  }
  else
  {
    Record.bModified = true;
  }
  Record.MaterialInstance = Instance;
  // The choice goes into the record only now that the slot shows it.
  Record.MaterialName = Choice.MaterialName;
  Record.MaterialShowName = Choice.MaterialShowName;
  Record.MaterialId = Choice.MaterialId;
  if (Record.Actor && Record.Actor->GetStaticMeshComponent())
  {
    Record.Actor->GetStaticMeshComponent()->SetMaterial(Record.MaterialIndex, Instance);
  }
  const TSharedPtr<SEditorBox> EditorBox = FindEditorBox();
  if (EditorBox.IsValid() && EditorBox->SelectedRecordIndex == RecordIndex)
  {
    HighlightMaterial(RecordIndex);
    EditorBox->SetMaterial(Instance);
  }
  return EApplyOutcome::Applied;
}

/** Asks the service where the archive of Choice's material is; false when no download may start
 *  (no service id, or a download already under way). */
bool RequestMaterialDownload(int32 RecordIndex, const FMaterialChoice& Choice, int32 RequestId, bool bTryInitial,
                             int32 ChoiceNumber, bool bShowProgress)
{
  if (Choice.MaterialId < 1 || GMaterialDownloadBusy > 0)
  {
    return false;
  }
  const int32 Number = ++GLatestDownload;
  FMaterialDownload& Download = GMaterialDownloads.Add(Number, FMaterialDownload());
  Download.LevelGeneration = GLevelGeneration;
  Download.RecordIndex = RecordIndex;
  Download.RequestId = RequestId;
  Download.bTryInitial = bTryInitial;
  Download.Choice = Choice;
  Download.ChoiceNumber = ChoiceNumber;
  if (bShowProgress)
  {
    Download.ProgressEditorBox = GProgressEditorBox;
    Download.ProgressTileIndex = GProgressTileIndex;
    Download.ProgressMaterialName = GProgressMaterialName;
    ShowProgress(Download, true, TEXT("0%"));
  }
  TSharedPtr<FJsonObject> Payload = MakeShared<FJsonObject>();
  Payload->SetNumberField(TEXT("Id"), Choice.MaterialId);
  Payload->SetNumberField(TEXT("loaclid"), RecordIndex);
  Payload->SetNumberField(TEXT("RequestId"), RequestId);
  PostJsonRequest(GActionDownloadMaterialUrl, Payload,
                  FHttpRequestCompleteDelegate::CreateStatic(&UARMaterialManager::OnMaterialUrlResponse, Number));
  return true;
}

/** Applies Choice to the record, downloading its material first when it is absent. A click's
 *  choice that can go nowhere shows the message. */
void ApplyRecordChoice(int32 RecordIndex, const FMaterialChoice& Choice, int32 RequestId, bool bTryInitial, bool bClicked)
{
  const int32 ChoiceNumber = TakeChoiceNumber(RecordIndex);
  const EApplyOutcome Outcome = ApplyChoice(RecordIndex, Choice, RequestId, bTryInitial);
  if (Outcome == EApplyOutcome::Applied)
  {
    return;
  }
  const bool bRequested =
    Outcome == EApplyOutcome::Absent && RequestMaterialDownload(RecordIndex, Choice, RequestId, bTryInitial, ChoiceNumber, bClicked);
  if (!bRequested && bClicked)
  {
    ShowDownloadError();
  }
}

bool IsWebAddress(const FString& Url)
{
  return Url.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase) || Url.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase);
}

void ResetMaterialDownloads()
{
  GMaterialDownloadBusy = 0;
  GProgressEditorBox.Reset();
  GProgressTileIndex = -1;
  GProgressMaterialName.Empty();
  GRecordChoiceNumbers.Empty();
}

/** The end of one unpack: the material is applied to its own record, or the failure shows. */
void OnArchiveUnpacked(int32 Number, bool bUnpacked)
{
  if (!GMaterialDownloads.Contains(Number))
  {
    return;
  }
  const FMaterialDownload Download = GMaterialDownloads.FindChecked(Number);
  if (!bUnpacked || !IsLive(Download))
  {
    FailDownload(Number);
    return;
  }
  EndDownload(Number);
  if (ApplyChoice(Download.RecordIndex, Download.Choice, Download.RequestId, Download.bTryInitial) != EApplyOutcome::Applied)
  {
    // The archive did not hold the material it was fetched for.
    ShowDownloadError();
  }
  HideProgress(Number, Download);
}
}  // namespace

const FString GMaterialDownloadErrorText(TEXT("DownLoad MaterialFile Error!"));
int32 GMaterialDownloadBusy = 0;
TWeakPtr<SEditorBox> GProgressEditorBox;
int32 GProgressTileIndex = -1;
FString GProgressMaterialName;

void UARMaterialManager::ApplyMaterialToRecord(int32 RecordIndex, int32 RequestId, bool bTryInitial)
{
  if (!IsRecordIndex(RecordIndex))
  {
    return;
  }
  const FMaterialRecord& Record = GMaterialRecords[RecordIndex];
  if (Record.MaterialName.IsEmpty())
  {
    return;
  }
  ApplyRecordChoice(RecordIndex, FMaterialChoice{Record.MaterialName, Record.MaterialShowName, Record.MaterialId}, RequestId,
                    bTryInitial, false);
}

void UARMaterialManager::SelectMaterialForRecord(int32 RecordIndex, const FString& MaterialName,
                                                 const FString& MaterialShowName, int32 MaterialId, int32 TileIndex,
                                                 SEditorBox* EditorBox)
{
  if (!IsRecordIndex(RecordIndex) || GMaterialDownloadBusy > 0)
  {
    return;
  }
  GProgressTileIndex = TileIndex;
  GProgressEditorBox = EditorBox ? StaticCastSharedRef<SEditorBox>(EditorBox->AsShared()) : TSharedPtr<SEditorBox>();
  GProgressMaterialName = MaterialName;
  ApplyRecordChoice(RecordIndex, FMaterialChoice{MaterialName, MaterialShowName, MaterialId}, 0, false, true);
}

void UARMaterialManager::ApplySavedMaterial(int32 RecordIndex, TSharedPtr<FJsonObject> Entry)
{
  if (!IsRecordIndex(RecordIndex) || !Entry.IsValid())
  {
    return;
  }
  FMaterialChoice Choice;
  Choice.MaterialId = FServiceReply::GetInteger(*Entry, TEXT("MaterialId"));
  Choice.MaterialName = FServiceReply::GetString(*Entry, TEXT("MaterialName"));
  Choice.MaterialShowName = FServiceReply::GetString(*Entry, TEXT("MaterialShowName"));
  // An entry whose name could leave the material folder is not taken at all.
  if (!IsSafeMaterialName(Choice.MaterialName))
  {
    UE_LOG(LogTemp, Warning, TEXT("The saved material name \"%s\" is refused"), *Choice.MaterialName);
    return;
  }
  FMaterialRecord& Record = GMaterialRecords[RecordIndex];
  Record.SavedMaterialName = Choice.MaterialName;
  Record.SavedMaterialShowName = Choice.MaterialShowName;
  Record.SavedMaterialId = Choice.MaterialId;
  const int32 RequestId = GRequestCounter++;
  ApplyRecordChoice(RecordIndex, Choice, RequestId, false, false);
}

void RestoreMaterialRecord(int32 RecordIndex)
{
  if (!IsRecordIndex(RecordIndex))
  {
    return;
  }
  const FMaterialRecord& Record = GMaterialRecords[RecordIndex];
  ApplyRecordChoice(RecordIndex,
                    FMaterialChoice{Record.SavedMaterialName, Record.SavedMaterialShowName, Record.SavedMaterialId}, 0,
                    true, false);
}

void RevertModifiedMaterials()
{
  // A user's choice still downloading is discarded with the rest, so that it does not land on its
  // surface after the user asked for the saved state back.
  TArray<int32> Withdrawn;
  for (const TPair<int32, FMaterialDownload>& Download : GMaterialDownloads)
  {
    if (Download.Value.RequestId <= 0 && !Download.Value.bTryInitial && IsLive(Download.Value))
    {
      Withdrawn.AddUnique(Download.Value.RecordIndex);
    }
  }
  for (const int32 RecordIndex : Withdrawn)
  {
    TakeChoiceNumber(RecordIndex);
  }
  for (int32 Index = 0; Index < GMaterialRecords.Num(); ++Index)
  {
    if (GMaterialRecords[Index].bModified)
    {
      RestoreMaterialRecord(Index);
    }
  }
}

bool AnyMaterialModified()
{
  for (const FMaterialRecord& Record : GMaterialRecords)
  {
    if (Record.bModified)
    {
      return true;
    }
  }
  return false;
}

void UARMaterialManager::OnMaterialUrlResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool, int32 Number)
{
  FMaterialDownload* Download = GMaterialDownloads.Find(Number);
  if (!Download)
  {
    return;
  }
  const TSharedPtr<FJsonObject> Reply = FServiceReply::ReadObject(Response);
  const int32 FileSize = Reply.IsValid() ? FServiceReply::GetInteger(*Reply, TEXT("FileSize")) : 0;
  const FString FileUrl = Reply.IsValid() ? FServiceReply::GetString(*Reply, TEXT("FileUrl")) : FString();
  // A size that is not above 0 cannot count the progress, and only a web address is fetched.
  if (!IsLive(*Download) || FileSize <= 0 || !IsWebAddress(FileUrl))
  {
    FailDownload(Number);
    return;
  }
  Download->FileSize = FileSize;
  Download->bCounted = true;
  ++GMaterialDownloadBusy;
  TSharedPtr<FJsonObject> Address = MakeShared<FJsonObject>();
  Address->SetStringField(TEXT("url"), FileUrl);
  DownloadFile(Address, FHttpRequestCompleteDelegate::CreateStatic(&UARMaterialManager::OnMaterialDownloaded, Number),
               FHttpRequestProgressDelegate::CreateStatic(&UARMaterialManager::OnMaterialDownloadProgress, Number));
}

void UARMaterialManager::OnMaterialDownloadProgress(FHttpRequestPtr, int32, int32 BytesReceived, int32 Number)
{
  const FMaterialDownload* Download = GMaterialDownloads.Find(Number);
  if (!Download || !IsLive(*Download) || Download->FileSize <= 0)
  {
    return;
  }
  const int32 Percent =
    TruncateToInt32(static_cast<double>(static_cast<float>(BytesReceived) / static_cast<float>(Download->FileSize) * 100.0f));
  ShowProgress(*Download, true, FString::Printf(TEXT("%d%%"), Percent));
}

void UARMaterialManager::OnMaterialDownloaded(FHttpRequestPtr, FHttpResponsePtr Response, bool, int32 Number)
{
  const FMaterialDownload* Download = GMaterialDownloads.Find(Number);
  if (!Download)
  {
    return;
  }
  // After a level change, or once a newer choice took the record, the archive is not even saved.
  if (!IsLive(*Download) || !FServiceReply::IsAccepted(Response))
  {
    FailDownload(Number);
    return;
  }
  UnpackMaterialArchive(Response->GetContent(), FPaths::GameContentDir() + TEXT("mat"),
                        [Number](bool bUnpacked) { OnArchiveUnpacked(Number, bUnpacked); });
}
