/*
 * Resolves a hit's weak references and ranks two hits of one sweep.
 */
#include "Engine/EngineTypes.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

AActor* FHitResult::GetActor() const
{
  return Actor.Get();
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
  return Component.Get();
}

bool IsPreferredSweepHit(const FHitResult& Candidate, const FHitResult& Best, const FVector& Direction)
{
  if (!Best.bBlockingHit)
  {
    return Candidate.bBlockingHit;
  }
  if (Candidate.bStartPenetrating || Best.bStartPenetrating)
  {
    return Candidate.bStartPenetrating && (!Best.bStartPenetrating || Candidate.PenetrationDepth > Best.PenetrationDepth);
  }
  // Times within 0.0001 count as equal: 0.50000 and 0.50005 tie, and the more negative dot product
  // of normal and direction wins, so -1 beats -0.2.
  constexpr float SameMoment = 1e-4f;
  if (Candidate.Time < Best.Time - SameMoment)
  {
    return true;
  }
  return Candidate.Time <= Best.Time + SameMoment &&
         (Candidate.ImpactNormal | Direction) < (Best.ImpactNormal | Direction);
}
