// FTransform: scale, then rotation, then translation. A * B applies A first, then B. The identity
// when default-constructed.
#pragma once

#include "HAL/Platform.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

// The forward functions apply Scale3D, Rotation and Translation in that order, and the inverse
// ones undo them in the opposite order. Rotation has to be a unit quaternion, since its inverse
// only negates X, Y and Z, and nothing here normalises it.
class FTransform
{
public:
  static const FTransform Identity;

  FTransform() = default;
  explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
  explicit FTransform(const FQuat& InRotation) : Rotation(InRotation) {}
  explicit FTransform(const FRotator& InRotation) : Rotation(InRotation.Quaternion()) {}
  FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1.0f))
    : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
  {
  }
  FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1.0f))
    : Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale3D)
  {
  }

  // Returns a copy, whereas GetTranslation returns a reference to the member, which shows later
  // changes and must not outlive the transform.
  FVector GetLocation() const { return Translation; }
  void SetLocation(const FVector& Location) { Translation = Location; }
  const FVector& GetTranslation() const { return Translation; }
  void SetTranslation(const FVector& InTranslation) { Translation = InTranslation; }
  const FQuat& GetRotation() const { return Rotation; }
  void SetRotation(const FQuat& InRotation) { Rotation = InRotation; }
  // The angles are recomputed from the quaternion, so they can differ from those passed in: a yaw
  // of 270 comes back as about -90.
  FRotator Rotator() const { return Rotation.Rotator(); }
  const FVector& GetScale3D() const { return Scale3D; }
  void SetScale3D(const FVector& InScale3D) { Scale3D = InScale3D; }
  void SetIdentity() { *this = FTransform(); }

  // A point: scaled, rotated and moved.
  FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
  // A direction: scaled and rotated, not moved.
  FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
  // Removes the translation first, then the rotation, and the scale last: without rotation, 14
  // under offset 10 and scale 2 gives 2. Because the scale is undone after the rotation, this also
  // holds for non-uniform scale, unlike going through Inverse().
  FVector InverseTransformPosition(const FVector& V) const { return Rotation.UnrotateVector(V - Translation) * SafeReciprocal(Scale3D); }
  FVector InverseTransformVector(const FVector& V) const { return Rotation.UnrotateVector(V) * SafeReciprocal(Scale3D); }

  // This transform followed by Other.
  FTransform operator*(const FTransform& Other) const;
  // The transform that undoes this one (exact for uniform scale).
  FTransform Inverse() const;

  // One tolerance serves quaternion components, distances and scale factors alike. Rotations of
  // opposite sign count as equal.
  bool Equals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const
  {
    return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
           Scale3D.Equals(Other.Scale3D, Tolerance);
  }

private:
  // A zero scale cannot be undone, so its axis gets 0 instead of infinity: (2, 0, 4) gives (0.5,
  // 0, 0.25), and the flattened coordinate comes back as 0.
  static FVector SafeReciprocal(const FVector& V)
  {
    auto Reciprocal = [](float F) { return F == 0.0f ? 0.0f : 1.0f / F; };
    return FVector(Reciprocal(V.X), Reciprocal(V.Y), Reciprocal(V.Z));
  }

  FQuat Rotation;
  FVector Translation;
  // Needs its own initialiser: a default FVector is zero, which would collapse every point onto
  // Translation.
  FVector Scale3D = FVector(1.0f);
};

inline const FTransform FTransform::Identity;
