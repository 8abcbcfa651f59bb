/*
 * Turns the JSON actor entries of a level into live actors. For each entry SpawnActors resolves
 * the class, spawns the actor, applies the component entries in order and finally places the root.
 * Component entries either adjust a component the actor already has or create and attach a new
 * one, so a later entry can build on an earlier one. What cannot be resolved is logged or falls
 * back to a default, and loading goes on with the next item.
 */
#include "Engine/LevelAsset.h"

#include "Components/StaticMeshComponent.h"
#include "Content/ContentRegistry.h"
#include "Dom/JsonValue.h"
#include "Engine/EngineContent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInterface.h"
#include "Misc/Paths.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(ULevelAsset, "/Script/Engine", CLASS_None) {}

namespace
{
// A content path without a dot is completed to the generated class inside the package:
// "/Game/Blueprints/BP_Pawn" becomes "/Game/Blueprints/BP_Pawn.BP_Pawn_C". Paths with a dot and
// "/Script/" paths pass unchanged. Callers treat null as an unknown class.
UClass* LoadClassByPath(const FString& Path, UClass* BaseClass)
{
  FString PathName = Path;
  if (PathName.StartsWith(TEXT("/Game/")) && !PathName.Contains(TEXT(".")))
  {
    PathName += TEXT(".") + FPaths::GetCleanFilename(PathName) + TEXT("_C");
  }
  return StaticLoadClass(BaseClass, nullptr, *PathName);
}

FTransform ReadTransform(const TSharedPtr<FJsonObject>& Entry)
{
  FVector Location = FVector::ZeroVector;
  FVector Rotation = FVector::ZeroVector;
  FVector Scale = FVector(1.0f);
  EngineContent::ReadVector(Entry, TEXT("Location"), Location);
  EngineContent::ReadVector(Entry, TEXT("Rotation"), Rotation);
  EngineContent::ReadVector(Entry, TEXT("Scale"), Scale);
  // The rotation's X, Y and Z are used as pitch, yaw and roll, so [0, 90, 0] is a yaw of 90
  // degrees.
  return FTransform(FRotator(Rotation.X, Rotation.Y, Rotation.Z), Location, Scale);
}

USceneComponent* FindSceneComponent(const AActor* Actor, const FString& Name)
{
  TArray<USceneComponent*> Components;
  Actor->GetComponents(Components);
  for (USceneComponent* Component : Components)
  {
    if (Component->GetName().Equals(Name, ESearchCase::IgnoreCase))
    {
      return Component;
    }
  }
  return nullptr;
}

// The name is tried first, so "Class" is read only when the actor has no component of that name.
void ApplyComponentEntry(AActor* Actor, const TSharedPtr<FJsonObject>& Entry)
{
  FString Name;
  Entry->TryGetStringField(TEXT("Name"), Name);
  USceneComponent* Component = Name.IsEmpty() ? nullptr : FindSceneComponent(Actor, Name);
  if (!Component)
  {
    FString ClassPath;
    UClass* Class = Entry->TryGetStringField(TEXT("Class"), ClassPath) ? LoadClassByPath(ClassPath, USceneComponent::StaticClass()) : nullptr;
    if (!Class)
    {
      UE_LOG(LogContent, Warning, TEXT("Actor %s: component %s is neither the actor's nor of a scene component class"),
             *Actor->GetName(), *Name);
      return;
    }
    // With NAME_None the engine picks a unique name for an unnamed component.
    Component = NewObject<USceneComponent>(Actor, Class, Name.IsEmpty() ? NAME_None : FName(*Name));
    FString AttachName;
    // AttachTo finds only components that exist by now, the actor's own or those of earlier
    // entries; otherwise the root becomes the parent.
    USceneComponent* Parent = Entry->TryGetStringField(TEXT("AttachTo"), AttachName) ? FindSceneComponent(Actor, AttachName) : nullptr;
    if (!Parent)
    {
      Parent = Actor->GetRootComponent();
    }
    if (Parent)
    {
      Component->AttachTo(Parent);
    }
    else
    {
      // An actor without a root takes the new component as its root, and later entries can attach
      // to it.
      Actor->SetRootComponent(Component);
    }
  }
  // One of the three fields is enough to replace the whole relative transform: an entry with only
  // a Location also gets zero rotation and unit scale. With none of them the component keeps its
  // transform.
  if (Entry->HasField(TEXT("Location")) || Entry->HasField(TEXT("Rotation")) || Entry->HasField(TEXT("Scale")))
  {
    Component->SetRelativeTransform(ReadTransform(Entry));
  }
  UStaticMeshComponent* MeshComponent = Cast<UStaticMeshComponent>(Component);
  FString MeshPath;
  if (MeshComponent && Entry->TryGetStringField(TEXT("StaticMesh"), MeshPath))
  {
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, *MeshPath);
    if (!Mesh)
    {
      UE_LOG(LogContent, Warning, TEXT("Actor %s: static mesh %s does not load"), *Actor->GetName(), *MeshPath);
    }
    // A mesh that did not load is still assigned as null, so the component does not keep an
    // earlier mesh.
    MeshComponent->SetStaticMesh(Mesh);
  }
  const TArray<TSharedPtr<FJsonValue>>* Materials = nullptr;
  if (MeshComponent && Entry->TryGetArrayField(TEXT("Materials"), Materials))
  {
    for (int32 Slot = 0; Slot < Materials->Num(); ++Slot)
    {
      FString MaterialPath;
      // The position in the array is the material slot. An empty string or a non-string leaves
      // that slot's material as it is and still counts as a position.
      if ((*Materials)[Slot] && (*Materials)[Slot]->TryGetString(MaterialPath) && !MaterialPath.IsEmpty())
      {
        UMaterialInterface* Material = LoadObject<UMaterialInterface>(nullptr, *MaterialPath);
        if (!Material)
        {
          UE_LOG(LogContent, Warning, TEXT("Actor %s: material %s does not load"), *Actor->GetName(), *MaterialPath);
        }
        MeshComponent->SetMaterial(Slot, Material);
      }
    }
  }
}
}  // namespace

// World must not be null.
void ULevelAsset::SpawnActors(UWorld* World) const
{
  for (const TSharedPtr<FJsonObject>& Entry : ActorEntries)
  {
    FString ClassPath;
    Entry->TryGetStringField(TEXT("Class"), ClassPath);
    UClass* Class = ClassPath.IsEmpty() ? nullptr : LoadClassByPath(ClassPath, AActor::StaticClass());
    if (!Class)
    {
      UE_LOG(LogContent, Warning, TEXT("Level %s: actor class %s is not an actor class; the actor is skipped"),
             *GetName(), *ClassPath);
      continue;
    }
    FActorSpawnParameters Params;
    FString Name;
    if (Entry->TryGetStringField(TEXT("Name"), Name) && !Name.IsEmpty())
    {
      Params.Name = FName(*Name);
    }
    AActor* Actor = World->SpawnActor(Class, ReadTransform(Entry), Params);
    if (!Actor)
    {
      continue;
    }
    const TArray<TSharedPtr<FJsonValue>>* Components = nullptr;
    if (Entry->TryGetArrayField(TEXT("Components"), Components))
    {
      for (const TSharedPtr<FJsonValue>& Value : *Components)
      {
        const TSharedPtr<FJsonObject>* Component = nullptr;
        if (Value && Value->TryGetObject(Component))
        {
          ApplyComponentEntry(Actor, *Component);
        }
      }
    }
    // Placed again after the components, because an entry may have created the root or changed its
    // transform; the actor entry's own placement wins.
    if (USceneComponent* Root = Actor->GetRootComponent())
    {
      Root->SetRelativeTransform(ReadTransform(Entry));
    }
  }
}
