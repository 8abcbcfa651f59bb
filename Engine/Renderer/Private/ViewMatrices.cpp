/*
 * Builds the matrices that carry a mesh from its own space through the world to GL clip space. A
 * rotation becomes three directions, and Make turns these, an origin and a field of view into a
 * view matrix followed by a projection. CubeFaceBasis supplies fixed directions for the same
 * route, so a cube face is drawn like an ordinary camera view.
 */
#include "Private/ViewMatrices.h"

#include "Math/MathUtility.h"

#include <cmath>

FGLMatrix FGLMatrix::operator*(const FGLMatrix& Other) const
{
  FGLMatrix Result;
  for (int32 Row = 0; Row < 4; ++Row)
  {
    for (int32 Column = 0; Column < 4; ++Column)
    {
      float Sum = 0.0f;
      for (int32 K = 0; K < 4; ++K)
      {
        Sum += At(Row, K) * Other.At(K, Column);
      }
      Result.At(Row, Column) = Sum;
    }
  }
  return Result;
}

// Each of the first three columns is where one local axis lands, so scale and rotation come along
// together; the bottom row keeps the identity's 0, 0, 0, 1.
FGLMatrix FGLMatrix::FromTransform(const FTransform& Transform)
{
  FGLMatrix Result;
  const FVector Axes[3] = {Transform.TransformVector(FVector(1, 0, 0)), Transform.TransformVector(FVector(0, 1, 0)),
                           Transform.TransformVector(FVector(0, 0, 1))};
  for (int32 Column = 0; Column < 3; ++Column)
  {
    Result.At(0, Column) = Axes[Column].X;
    Result.At(1, Column) = Axes[Column].Y;
    Result.At(2, Column) = Axes[Column].Z;
  }
  const FVector Translation = Transform.GetTranslation();
  Result.At(0, 3) = Translation.X;
  Result.At(1, 3) = Translation.Y;
  Result.At(2, 3) = Translation.Z;
  return Result;
}

FViewBasis FViewBasis::FromRotator(const FRotator& Rotation)
{
  return {Rotation.RotateVector(FVector(1, 0, 0)), Rotation.RotateVector(FVector(0, 1, 0)),
          Rotation.RotateVector(FVector(0, 0, 1))};
}

FViewMatrices FViewMatrices::Make(const FVector& Origin, const FViewBasis& Basis, float HorizontalFOV, int32 Width,
                                  int32 Height)
{
  // Eye space is GL's: x along Right, y along Up, looking down -z.
  FGLMatrix View;
  const FVector Rows[3] = {Basis.Right, Basis.Up, -Basis.Forward};
  for (int32 Row = 0; Row < 3; ++Row)
  {
    View.At(Row, 0) = Rows[Row].X;
    View.At(Row, 1) = Rows[Row].Y;
    View.At(Row, 2) = Rows[Row].Z;
    View.At(Row, 3) = -(Rows[Row] | Origin);
  }

  // The clamp keeps the tangent finite and above zero. At 90 degrees ScaleX is 1, and a 1920 x
  // 1080 picture gets ScaleY 1.78; Height must not be 0.
  const float HalfAngle = FMath::Clamp(HorizontalFOV, 1.0f, 179.0f) * 0.5f * PI / 180.0f;
  const float ScaleX = 1.0f / std::tan(HalfAngle);
  const float ScaleY = ScaleX * static_cast<float>(Width) / static_cast<float>(Height);
  FGLMatrix Projection;
  Projection.At(0, 0) = ScaleX;
  Projection.At(1, 1) = ScaleY;
  // At distance d the depth is 1 - 20 / d: -1 at the near plane (d = 10), 0 at 20, nearing 1
  // without end.
  Projection.At(2, 2) = -1.0f;
  Projection.At(2, 3) = -2.0f * ViewNearPlane;
  Projection.At(3, 2) = -1.0f;
  Projection.At(3, 3) = 0.0f;

  FViewMatrices Result;
  Result.ViewProjection = Projection * View;
  Result.Origin = Origin;
  Result.ScaleX = ScaleX;
  Result.ScaleY = ScaleY;
  return Result;
}

// On the four side faces Up is world -Z, because GL's rows there run along -Y of the lookup
// direction.
FViewBasis CubeFaceBasis(int32 FaceIndex)
{
  // GL's face orientations (look direction and up, in GL's frame) carried into the world frame.
  static const FViewBasis Faces[6] = {
    {FVector(0, 1, 0), FVector(1, 0, 0), FVector(0, 0, -1)},   // +X
    {FVector(0, -1, 0), FVector(-1, 0, 0), FVector(0, 0, -1)}, // -X
    {FVector(0, 0, 1), FVector(0, 1, 0), FVector(-1, 0, 0)},   // +Y
    {FVector(0, 0, -1), FVector(0, 1, 0), FVector(1, 0, 0)},   // -Y
    {FVector(-1, 0, 0), FVector(0, 1, 0), FVector(0, 0, -1)},  // +Z
    {FVector(1, 0, 0), FVector(0, -1, 0), FVector(0, 0, -1)},  // -Z
  };
  return Faces[FMath::Clamp(FaceIndex, 0, 5)];
}
