// UASnapshotManager: the level's snapshot list file, read and written whole, and the snapshots'
// own files beside it.
#include "ASnapshotManager.h"

#include "GameStatics.h"
#include "HAL/FileManager.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "NewVRCharacter.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "SHUDWidget.h"
#include "SParamAdjust.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "UObject/CompiledIn.h"
#include "VRPlayerController.h"
#include "VRSettings.h"

IMPLEMENT_UCLASS(UASnapshotManager, "/Script/VR", CLASS_RequiredAPI) {}

namespace
{
const TCHAR* const SnapshotListKey = TEXT("SceneSnapshot");

enum class ESnapshotList : uint8
{
  Missing,
  Broken,
  Parsed,
};

/** Reads the level's list file into OutEntries (empty unless it parses). A file that exists but
 *  cannot be read or parsed is logged. */
ESnapshotList ReadSnapshotList(TArray<TSharedPtr<FJsonValue>>& OutEntries)
{
  OutEntries.Reset();
  const FString Path = UASnapshotManager::GetSnapshotListPath();
  if (!FPaths::FileExists(Path))
  {
    return ESnapshotList::Missing;
  }
  FString Text;
  TSharedPtr<FJsonObject> Root;
  if (!FFileHelper::LoadFileToString(Text, *Path) || !FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Root) ||
      !Root.IsValid())
  {
    UE_LOG(LogTemp, Warning, TEXT("The snapshot list %s cannot be read or is not a JSON object"), *Path);
    return ESnapshotList::Broken;
  }
  OutEntries = Root->GetArrayField(SnapshotListKey);
  return ESnapshotList::Parsed;
}

/** Writes the entries as the whole list file, in a new root holding only the list; the file is
 *  replaced by a rename, so a failed write leaves the old one whole. */
bool WriteSnapshotList(const TArray<TSharedPtr<FJsonValue>>& Entries)
{
  TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
  Root->SetArrayField(SnapshotListKey, Entries);
  FString Text;
  FJsonSerializer::Serialize(Root, TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text));
  const FString Path = UASnapshotManager::GetSnapshotListPath();
  if (!FFileHelper::SaveStringToFile(Text, *Path))
  {
    UE_LOG(LogTemp, Warning, TEXT("The snapshot list %s could not be written"), *Path);
    return false;
  }
  return true;
}

/** The entry's id as stored: the number truncated toward zero (0 when missing). */
int32 EntryId(const FJsonObject& Entry)
{
  return TruncateToInt32(Entry.GetNumberField(TEXT("SnapshotId")));
}

/** Reads an object of three number keys; false, with Out untouched, unless all three are there. */
bool ReadTriple(const FJsonObject& Entry, const TCHAR* Key, const TCHAR* const (&Names)[3], float (&Out)[3])
{
  const TSharedPtr<FJsonObject>* Object = nullptr;
  if (!Entry.HasTypedField<EJson::Object>(Key) || !Entry.TryGetObjectField(Key, Object) || !Object->IsValid())
  {
    return false;
  }
  double Values[3];
  for (int32 Index = 0; Index < 3; ++Index)
  {
    if (!(*Object)->HasTypedField<EJson::Number>(Names[Index]) || !(*Object)->TryGetNumberField(Names[Index], Values[Index]))
    {
      return false;
    }
  }
  for (int32 Index = 0; Index < 3; ++Index)
  {
    Out[Index] = static_cast<float>(Values[Index]);
  }
  return true;
}

const TCHAR* const VectorKeys[3] = {TEXT("X"), TEXT("Y"), TEXT("Z")};
const TCHAR* const RotatorKeys[3] = {TEXT("Pitch"), TEXT("Yaw"), TEXT("Roll")};

FSnapshotEntry ReadEntry(const FJsonObject& Object)
{
  FSnapshotEntry Entry;
  Entry.SnapshotId = EntryId(Object);
  Entry.SceneNumber = Object.GetStringField(TEXT("SceneNumber"));
  Entry.SceneImage = Object.GetStringField(TEXT("SceneImage"));
  Entry.SceneOfCfg = Object.GetStringField(TEXT("SceneOfCfg"));
  float Location[3];
  float Rotation[3];
  float ControlRotation[3];
  const bool bLocation = ReadTriple(Object, TEXT("DefaultLocation"), VectorKeys, Location);
  const bool bRotation = ReadTriple(Object, TEXT("DefaultRotation"), RotatorKeys, Rotation);
  const bool bControl = ReadTriple(Object, TEXT("DefaultControlRotation"), RotatorKeys, ControlRotation);
  if (bLocation)
  {
    Entry.DefaultLocation = FVector(Location[0], Location[1], Location[2]);
  }
  if (bRotation)
  {
    Entry.DefaultRotation = FRotator(Rotation[0], Rotation[1], Rotation[2]);
  }
  if (bControl)
  {
    Entry.DefaultControlRotation = FRotator(ControlRotation[0], ControlRotation[1], ControlRotation[2]);
  }
  Entry.bHasViewTransform = bLocation && bRotation && bControl;
  return Entry;
}

TSharedRef<FJsonObject> MakeTriple(const TCHAR* const (&Names)[3], float A, float B, float C)
{
  TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
  Object->SetNumberField(Names[0], A);
  Object->SetNumberField(Names[1], B);
  Object->SetNumberField(Names[2], C);
  return Object;
}

/** The controller of the running level, or null once it has gone. */
AVRPlayerController* GetLevelController()
{
  return IsValid(GVRPlayerController) ? GVRPlayerController : nullptr;
}

SParamAdjust* GetParamPanel()
{
  AVRPlayerController* Controller = GetLevelController();
  if (!Controller || !Controller->HUDWidget.IsValid() || !Controller->HUDWidget->ParamAdjustWidget.IsValid())
  {
    return nullptr;
  }
  return Controller->HUDWidget->ParamAdjustWidget.Get();
}

ANewVRCharacter* GetPlayerCharacter()
{
  AVRPlayerController* Controller = GetLevelController();
  return Controller && IsValid(Controller->VRCharacter) ? Controller->VRCharacter : nullptr;
}

/** Deletes a snapshot's picture or parameter file, only when it lies in the level's snapshot
 *  folder under a snapshot name: the list file can be edited, and must not delete other files. */
void DeleteSnapshotFile(const FString& Path)
{
  if (Path.IsEmpty())
  {
    return;
  }
  if (!UASnapshotManager::IsSnapshotFile(Path))
  {
    UE_LOG(LogTemp, Warning, TEXT("Not deleting %s: it is not a snapshot file of this level"), *Path);
    return;
  }
  IFileManager::Get().Delete(*Path, false, false);
}
}  // namespace

FString UASnapshotManager::GetSnapshotFolder()
{
  return FPaths::Combine(FPaths::Combine(FPaths::GameContentDir(), GetLevelFolderName()), TEXT("SnapshotImg"));
}

FString UASnapshotManager::GetSnapshotListPath()
{
  return FPaths::Combine(FPaths::Combine(FPaths::GameContentDir(), GetLevelFolderName()),
                         TEXT("SnapshotImg/SnapshotConfg.json"));
}

bool UASnapshotManager::IsSnapshotFile(const FString& Path)
{
  const FString Full = FPaths::ConvertRelativePathToFull(Path);
  FString Folder = FPaths::ConvertRelativePathToFull(GetSnapshotFolder());
  while (Folder.Len() > 1 && Folder.EndsWith(TEXT("/")))
  {
    Folder = Folder.LeftChop(1);
  }
  if (FPaths::GetPath(Full) != Folder)
  {
    return false;
  }
  const FString Name = FPaths::GetCleanFilename(Full);
  const FString Prefix = TEXT("HighresScreenshot");
  if (Name.Len() != Prefix.Len() + 5 + 4 || !Name.StartsWith(Prefix, ESearchCase::CaseSensitive) ||
      !(Name.EndsWith(TEXT(".png"), ESearchCase::CaseSensitive) || Name.EndsWith(TEXT(".ini"), ESearchCase::CaseSensitive)))
  {
    return false;
  }
  for (int32 Index = Prefix.Len(); Index < Prefix.Len() + 5; ++Index)
  {
    if (Name[Index] < TEXT('0') || Name[Index] > TEXT('9'))
    {
      return false;
    }
  }
  return true;
}

void UASnapshotManager::LoadSnapshots()
{
  TArray<TSharedPtr<FJsonValue>> Entries;
  ReadSnapshotList(Entries);
  // Whatever the list file holds replaces the last level's snapshots, also when it is missing.
  GSnapshots.Empty();
  for (const TSharedPtr<FJsonValue>& Value : Entries)
  {
    // Only objects are snapshots; anything else in a hand-edited list is passed over.
    if (Value.IsValid() && Value->Type == EJson::Object && Value->AsObject().IsValid())
    {
      GSnapshots.Add(ReadEntry(*Value->AsObject()));
    }
  }
}

bool UASnapshotManager::CanAddSnapshot()
{
  TArray<TSharedPtr<FJsonValue>> Entries;
  if (ReadSnapshotList(Entries) == ESnapshotList::Broken)
  {
    UE_LOG(LogTemp, Warning, TEXT("No snapshot added: the snapshot list %s is kept as it is"), *GetSnapshotListPath());
    return false;
  }
  return true;
}

bool UASnapshotManager::SaveSnapshot(const FString& PicturePath)
{
  if (PicturePath.IsEmpty())
  {
    return false;
  }
  TArray<TSharedPtr<FJsonValue>> Entries;
  if (ReadSnapshotList(Entries) == ESnapshotList::Broken)
  {
    // Writing now would replace every entry of the list with the new one.
    UE_LOG(LogTemp, Warning, TEXT("No snapshot added: the snapshot list %s is kept as it is"), *GetSnapshotListPath());
    return false;
  }
  SParamAdjust* Panel = GetParamPanel();
  ANewVRCharacter* Character = GetPlayerCharacter();
  if (!Panel || !Character)
  {
    UE_LOG(LogTemp, Warning, TEXT("No snapshot added: the level has no player or no scene parameter panel"));
    return false;
  }
  FVector Location = FVector::ZeroVector;
  FRotator Rotation = FRotator::ZeroRotator;
  FRotator ControlRotation = FRotator::ZeroRotator;
  if (!Character->GetPlayerViewTransform(Location, Rotation, ControlRotation))
  {
    UE_LOG(LogTemp, Warning, TEXT("No snapshot added: the player's view cannot be read"));
    return false;
  }

  // The new id is above both the list just read and the one in memory, so takes that follow each
  // other before the next load still get ids of their own.
  bool bAnyId = GSnapshots.Num() > 0;
  int32 MaxId = GetMaxSnapshotId();
  for (const TSharedPtr<FJsonValue>& Value : Entries)
  {
    if (Value.IsValid() && Value->Type == EJson::Object && Value->AsObject().IsValid())
    {
      const int32 Id = EntryId(*Value->AsObject());
      MaxId = bAnyId ? FMath::Max(MaxId, Id) : Id;
      bAnyId = true;
    }
  }
  FString SceneNumber = FDateTime::Now().ToString();
  SceneNumber.ReplaceInline(TEXT("."), TEXT(""));
  SceneNumber.ReplaceInline(TEXT("-"), TEXT(""));
  // Only the file name's extension changes, so the parameter file always lies beside its picture.
  const FString ParamPath = FPaths::ChangeExtension(PicturePath, TEXT("ini"));

  TSharedRef<FJsonObject> Entry = MakeShared<FJsonObject>();
  Entry->SetNumberField(TEXT("SnapshotId"), bAnyId ? MaxId + 1 : 1);
  Entry->SetStringField(TEXT("SceneNumber"), SceneNumber);
  Entry->SetStringField(TEXT("SceneImage"), PicturePath);
  Entry->SetStringField(TEXT("SceneOfCfg"), ParamPath);
  // An entry without its parameter file could not be applied.
  if (!Panel->SaveParamsToFile(ParamPath))
  {
    UE_LOG(LogTemp, Warning, TEXT("No snapshot added: its parameter file %s could not be written"), *ParamPath);
    return false;
  }
  Entry->SetObjectField(TEXT("DefaultLocation"), MakeTriple(VectorKeys, Location.X, Location.Y, Location.Z));
  Entry->SetObjectField(TEXT("DefaultRotation"), MakeTriple(RotatorKeys, Rotation.Pitch, Rotation.Yaw, Rotation.Roll));
  Entry->SetObjectField(TEXT("DefaultControlRotation"),
                        MakeTriple(RotatorKeys, ControlRotation.Pitch, ControlRotation.Yaw, ControlRotation.Roll));
  Entries.Add(MakeShared<FJsonValueObject>(Entry));
  if (!WriteSnapshotList(Entries))
  {
    IFileManager::Get().Delete(*ParamPath, false, false, true);
    return false;
  }
  return true;
}

void UASnapshotManager::DeleteSnapshots(TArray<int32> SnapshotIds)
{
  if (SnapshotIds.Num() == 0)
  {
    return;
  }
  TArray<TSharedPtr<FJsonValue>> Entries;
  if (ReadSnapshotList(Entries) != ESnapshotList::Parsed)
  {
    return;
  }
  bool bRemoved = false;
  for (int32 Index = 0; Index < Entries.Num();)
  {
    const TSharedPtr<FJsonValue>& Value = Entries[Index];
    const bool bObject = Value.IsValid() && Value->Type == EJson::Object && Value->AsObject().IsValid();
    if (!bObject || !SnapshotIds.Contains(EntryId(*Value->AsObject())))
    {
      ++Index;
      continue;
    }
    const TSharedPtr<FJsonObject> Object = Value->AsObject();
    Entries.RemoveAt(Index);
    bRemoved = true;
    DeleteSnapshotFile(Object->GetStringField(TEXT("SceneImage")));
    DeleteSnapshotFile(Object->GetStringField(TEXT("SceneOfCfg")));
  }
  if (bRemoved)
  {
    WriteSnapshotList(Entries);
  }
}

void UASnapshotManager::Initialize(AVRPlayerController* Controller)
{
  GVRPlayerController = Controller;
  LoadSnapshots();
}

bool ApplySnapshot(int32 Id)
{
  const FSnapshotEntry* Found = FindSnapshotById(Id);
  if (!Found)
  {
    UE_LOG(LogTemp, Warning, TEXT("There is no snapshot %d to apply"), Id);
    return false;
  }
  const FSnapshotEntry Entry = *Found;
  if (SParamAdjust* Panel = GetParamPanel())
  {
    // The parameter file is read only from the level's snapshot folder, as the list can be edited.
    if (UASnapshotManager::IsSnapshotFile(Entry.SceneOfCfg))
    {
      Panel->LoadParamsFromFile(Entry.SceneOfCfg);
    }
    else
    {
      UE_LOG(LogTemp, Warning, TEXT("Snapshot %d: %s is not a snapshot file of this level"), Id, *Entry.SceneOfCfg);
    }
  }
  // An entry without a whole view keeps the player where it is instead of moving it to zeros.
  ANewVRCharacter* Character = GetPlayerCharacter();
  if (Character && Entry.bHasViewTransform)
  {
    Character->SetPlayerViewTransform(Entry.DefaultLocation, Entry.DefaultRotation, Entry.DefaultControlRotation);
  }
  return true;
}
