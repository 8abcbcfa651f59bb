// ULevelAsset: a level as content: the actors it starts with, each by class, name, transform and
// components (meshes and materials). The world spawns them when the level opens:
//
//   { "Kind": "Level",
//     "Actors": [
//       { "Class": "/Script/Engine.StaticMeshActor", "Name": "Wall_01",
//         "Location": [0, 0, 0], "Rotation": [0, 90, 0], "Scale": [1, 1, 1],
//         "Components": [
//           { "Name": "StaticMeshComponent0", "StaticMesh": "/Game/Meshes/SM_Wall",
//             "Materials": ["/Game/Materials/M_Wall", "/Game/Materials/M_Trim"] },
//           { "Name": "Lamp", "Class": "/Script/Engine.StaticMeshComponent", "AttachTo": "StaticMeshComponent0",
//             "Location": [0, 0, 200], "StaticMesh": "/Game/Meshes/SM_Lamp" } ] } ] }
//
// A component entry names one of the actor's own components, or a new one (with "Class"),
// attached to "AttachTo" or to the root. Rotation is pitch, yaw, roll in degrees.
#pragma once

#include "Containers/Array.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"

class UWorld;

class ULevelAsset : public UObject
{
  GENERATED_BODY(ULevelAsset, UObject)

public:
  ULevelAsset() = default;

  /** The actor entries, in file order. */
  TArray<TSharedPtr<FJsonObject>> ActorEntries;

  /** Spawns the level's actors into World in file order; an entry that cannot be made (unknown
   *  class, not an actor class) is skipped with a warning. */
  void SpawnActors(UWorld* World) const;
};
