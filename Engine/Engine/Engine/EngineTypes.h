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
  /** The sweep's shape already overlapped the hit geometry where it started; Normal is then the
   *  direction that frees it and PenetrationDepth how far along it. */
  bool bStartPenetrating = false;
  float PenetrationDepth = 0.0f;
  /** The triangle hit, numbered in the index buffer of the mesh's level of detail 0 (the geometry
   *  the trace tests); -1 when the trace did not test triangles. */
  int32 FaceIndex = -1;
  TWeakObjectPtr<AActor> Actor;
  TWeakObjectPtr<UPrimitiveComponent> Component;

  AActor* GetActor() const;
  UPrimitiveComponent* GetComponent() const;
};

/** Which of two blocking hits of one sweep along Direction counts: an overlap at the start (the
 *  deeper one) before any contact, then the earlier contact; at the same moment the surface that
 *  faces the move most (the tread rather than the riser under a capsule that comes down on a
 *  step's edge). */
bool IsPreferredSweepHit(const FHitResult& Candidate, const FHitResult& Best, const FVector& Direction);

/** The shape a sweep moves: an upright capsule (a sphere when the half height equals the radius). */
struct FCollisionShape
{
  float Radius = 0.0f;
  /** Half the capsule's height, caps included; at least the radius. */
  float HalfHeight = 0.0f;

  static FCollisionShape MakeCapsule(float InRadius, float InHalfHeight)
  {
    FCollisionShape Shape;
    Shape.Radius = InRadius < 0.0f ? 0.0f : InRadius;
    Shape.HalfHeight = InHalfHeight < Shape.Radius ? Shape.Radius : InHalfHeight;
    return Shape;
  }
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
