// Plain types the world, the traces and the actors share: end-of-play reasons, collision
// channels, tick settings and the result of a trace.
#pragma once

#include "Math/Vector.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UPrimitiveComponent;

namespace EEndPlayReason
{
enum Type
{
  /** The actor was destroyed explicitly. */
  Destroyed,
  /** The level it is in travels to another one. */
  LevelTransition,
  EndPlayInEditor,
  RemovedFromWorld,
  /** The program ends. */
  Quit,
};
}

enum ECollisionChannel
{
  ECC_WorldStatic,
  ECC_WorldDynamic,
  ECC_Pawn,
  ECC_Visibility,
  ECC_Camera,
  ECC_PhysicsBody,
  ECC_Vehicle,
  ECC_Destructible,
  ECC_MAX,
};

enum EMovementMode
{
  MOVE_None,
  MOVE_Walking,
  MOVE_Falling,
  MOVE_Swimming,
  MOVE_Flying,
};

/** The per-actor tick settings. */
struct FActorTickFunction
{
  /** The actor may tick at all. */
  bool bCanEverTick = false;
  /** Ticking starts enabled when the actor begins play. */
  bool bStartWithTickEnabled = true;

  bool IsTickFunctionEnabled() const { return bTickEnabled; }
  void SetTickFunctionEnable(bool bEnabled) { bTickEnabled = bEnabled; }

private:
  bool bTickEnabled = true;
};

using FActorComponentTickFunction = FActorTickFunction;

/** What a trace hit. */
struct FHitResult
{
  /** A blocking hit was found. */
  bool bBlockingHit = false;
  /** Fraction of the trace from start to the hit, 0..1. */
  float Time = 1.0f;
  float Distance = 0.0f;
  FVector Location = FVector::ZeroVector;
  FVector ImpactPoint = FVector::ZeroVector;
  FVector Normal = FVector::ZeroVector;
  FVector ImpactNormal = FVector::ZeroVector;
  FVector TraceStart = FVector::ZeroVector;
  FVector TraceEnd = FVector::ZeroVector;
  /** The triangle hit, numbered in the index buffer of the mesh's level of detail 0 (the geometry
   *  the trace tests); -1 when the trace did not test triangles. */
  int32 FaceIndex = -1;
  TWeakObjectPtr<AActor> Actor;
  TWeakObjectPtr<UPrimitiveComponent> Component;

  AActor* GetActor() const;
  UPrimitiveComponent* GetComponent() const;
};

/** Options of a trace. */
struct FCollisionQueryParams
{
  FCollisionQueryParams() = default;
  explicit FCollisionQueryParams(bool bInTraceComplex, const AActor* InIgnoreActor = nullptr)
      : bTraceComplex(bInTraceComplex), IgnoreActor(InIgnoreActor)
  {
  }

  /** Per-triangle tests (and a face index); otherwise the primitives' bounding boxes. */
  bool bTraceComplex = false;
  const AActor* IgnoreActor = nullptr;
};
