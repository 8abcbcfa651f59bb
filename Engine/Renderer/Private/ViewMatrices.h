// The matrices of a view: from the engine's world frame (X forward, Y right, Z up) to GL's clip
// space, with an infinitely far plane, so that no mesh is ever cut off in the distance.
#pragma once

#include "HAL/Platform.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

// A 4x4 float matrix stored column by column, as glUniformMatrix4fv takes it.
struct FGLMatrix
{
  float M[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int32 Row, int32 Column) { return M[Column * 4 + Row]; }
  float At(int32 Row, int32 Column) const { return M[Column * 4 + Row]; }

  FGLMatrix operator*(const FGLMatrix& Other) const;

  // The local-to-world matrix of a transform (scale, rotation, translation).
  static FGLMatrix FromTransform(const FTransform& Transform);
};

// The distance of the near plane, in centimetres.
inline constexpr float ViewNearPlane = 10.0f;

// An orientation as the three directions of the view in the world.
struct FViewBasis
{
  FVector Forward;
  FVector Right;
  FVector Up;

  static FViewBasis FromRotator(const FRotator& Rotation);
};

struct FViewMatrices
{
  FGLMatrix ViewProjection;
  FVector Origin;
  // Projection scales of x and y: the screen half-width and half-height at distance 1 are 1/ScaleX
  // and 1/ScaleY.
  float ScaleX = 1.0f;
  float ScaleY = 1.0f;

  // A view from Origin along Basis with a horizontal field of view of HorizontalFOV degrees on a
  // picture of Width x Height.
  static FViewMatrices Make(const FVector& Origin, const FViewBasis& Basis, float HorizontalFOV, int32 Width,
                            int32 Height);
};

// The view of face FaceIndex (GL's order: +X, -X, +Y, -Y, +Z, -Z of the cube map) of a cube target
// centred on Origin, aligned with the world; the faces meet the GL sampling rule of cube maps, in
// which a world direction (X, Y, Z) is looked up as (Y, Z, -X).
FViewBasis CubeFaceBasis(int32 FaceIndex);
