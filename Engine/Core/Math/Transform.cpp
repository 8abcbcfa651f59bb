/*
 * Composes and inverts transforms by folding each result back into one rotation, one translation
 * and one scale per axis.
 */
#include "Math/Transform.h"

FTransform FTransform::operator*(const FTransform& Other) const
{
  FTransform Result;
  Result.Rotation = Other.Rotation * Rotation;
  Result.Scale3D = Scale3D * Other.Scale3D;
  // Other treats this translation as a point: without rotation, 5 under a scale of 2 and an offset
  // of 1 becomes 11.
  Result.Translation = Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation;
  return Result;
}

FTransform FTransform::Inverse() const
{
  const FQuat InverseRotation = Rotation.Inverse();
  const FVector InverseScale = SafeReciprocal(Scale3D);
  // Cancels the original offset: without rotation, offset 10 with scale 2 gives -5.
  const FVector InverseTranslation = InverseRotation.RotateVector(-Translation) * InverseScale;
  return FTransform(InverseRotation, InverseTranslation, InverseScale);
}
