// UARMaterialManager::Initialize: the start-up scan that turns every editable material slot into
// a material record, and the server endpoints of the parameter file.
#include "ARMaterialManager.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/EngineUtils.h"
#include "Engine/StaticMeshActor.h"
#include "GameStatics.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Misc/Paths.h"
#include "ParamJson.h"
#include "UObject/CompiledIn.h"
#include "VRPlayerController.h"

IMPLEMENT_UCLASS(UARMaterialManager, "/Script/VR", CLASS_RequiredAPI) {}

namespace
{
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
}  // namespace

void UARMaterialManager::Initialize(AVRPlayerController* Controller)
{
  GMaterialCategoryOptions.Empty();
  GMaterialCategoryOptions.Add(MakeShared<FString>(TEXT("所有材质")));
  GMaterialManagerController = Controller;
  const FString ContentDir = FPaths::GameContentDir();
  GSceneConfigPath = ContentDir + TEXT("webdata/config.json");
  GParamPath = ContentDir + TEXT("webdata/param.json");
  GTempDir = ContentDir + TEXT("temp/");
  GMaterialRecords.Empty();
  if (Controller)
  {
    ScanMaterialRecords(Controller->GetWorld());
  }
  ReadServerEndpoints();
}
