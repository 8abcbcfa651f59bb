// Shared by the renderer suites: one renderer for the whole run, simple meshes and scenes, and
// reading pixels of the picture.
#pragma once

#include "IImageWrapperModule.h"
#include "Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace RendererTest
{
// The process's renderer, made on first use; a failure to make it fails the test that asked.
inline FRenderer* GetRenderer()
{
  static FString Error;
  static TUniquePtr<FRenderer> Renderer = FRenderer::Create(&Error);
  EXPECT_TRUE(Renderer.IsValid()) << "no renderer: " << TCHAR_TO_UTF8(*Error);
  return Renderer.Get();
}

// A cube of side 1 centred on the origin, each face with its own normal and a full 0..1 square of
// texture coordinates.
inline TSharedPtr<const FRenderMesh> MakeBox()
{
  TSharedRef<FRenderMesh> Mesh = MakeShared<FRenderMesh>();
  const FVector Normals[6] = {FVector(1, 0, 0),  FVector(-1, 0, 0), FVector(0, 1, 0),
                              FVector(0, -1, 0), FVector(0, 0, 1),  FVector(0, 0, -1)};
  for (const FVector& N : Normals)
  {
    // Two directions across the face.
    const FVector U = FMath::Abs(N.Z) > 0.5f ? FVector(0, 1, 0) : FVector(-N.Y, N.X, 0);
    const FVector V = N ^ U;
    const uint32 Base = static_cast<uint32>(Mesh->Positions.Num());
    const float Corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& C : Corners)
    {
      Mesh->Positions.Add(N * 0.5f + U * (0.5f * C[0]) + V * (0.5f * C[1]));
      Mesh->Normals.Add(N);
      Mesh->UVs.Add(FVector2D(0.5f + 0.5f * C[0], 0.5f - 0.5f * C[1]));
    }
    Mesh->Indices.Append({Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
  }
  return Mesh;
}

// A square of side 1 in the Y-Z plane facing -X: seen from the origin looking along +X, U runs
// left to right and V top to bottom, as on a picture.
inline TSharedPtr<const FRenderMesh> MakeQuad()
{
  TSharedRef<FRenderMesh> Mesh = MakeShared<FRenderMesh>();
  Mesh->Positions = {FVector(0, -0.5f, 0.5f), FVector(0, 0.5f, 0.5f), FVector(0, 0.5f, -0.5f), FVector(0, -0.5f, -0.5f)};
  Mesh->Normals.Init(FVector(-1, 0, 0), 4);
  Mesh->UVs = {FVector2D(0, 0), FVector2D(1, 0), FVector2D(1, 1), FVector2D(0, 1)};
  Mesh->Indices = {0, 1, 2, 0, 2, 3};
  return Mesh;
}

inline FRenderMeshDraw Place(const TSharedPtr<const FRenderMesh>& Mesh, const FVector& Location, const FVector& Size,
                             const FRenderMaterial& Material = FRenderMaterial())
{
  FRenderMeshDraw Draw;
  Draw.Mesh = Mesh;
  Draw.Transform = FTransform(FRotator::ZeroRotator, Location, Size);
  Draw.Materials.Add(Material);
  return Draw;
}

inline FRenderMaterial Colored(const FLinearColor& Color)
{
  FRenderMaterial Material;
  Material.BaseColor = Color;
  return Material;
}

// A texture of Width x Height from a function of the column and row.
template <typename FunctionType>
TSharedPtr<const FRenderTexture> MakeTexture(int32 Width, int32 Height, FunctionType&& ColorAt)
{
  TSharedRef<FRenderTexture> Texture = MakeShared<FRenderTexture>();
  Texture->SizeX = Width;
  Texture->SizeY = Height;
  for (int32 Y = 0; Y < Height; ++Y)
  {
    for (int32 X = 0; X < Width; ++X)
    {
      Texture->Pixels.Add(ColorAt(X, Y));
    }
  }
  return Texture;
}

// A scene with the sun shining along +X (onto faces that look back at a camera at the origin) and
// the given sky.
inline FRenderScene MakeScene(const FLinearColor& Sky)
{
  FRenderScene Scene;
  Scene.SkyColor = Sky;
  Scene.Sun.Direction = FVector(1, 0, 0);
  Scene.Sun.Intensity = 1.0f;
  return Scene;
}

inline FRenderCamera MakeCamera(int32 Width, int32 Height, const FVector& Location = FVector::ZeroVector,
                                const FRotator& Rotation = FRotator::ZeroRotator)
{
  FRenderCamera Camera;
  Camera.Location = Location;
  Camera.Rotation = Rotation;
  Camera.FOV = 90.0f;
  Camera.ViewSize = FIntPoint(Width, Height);
  return Camera;
}

// The picture of one draw.
struct FPicture
{
  int32 Width = 0;
  int32 Height = 0;
  TArray<FColor> Pixels;

  const FColor& At(int32 X, int32 Y) const { return Pixels[Y * Width + X]; }
};

// A picture file's bytes decoded (PNG or JPEG by Format).
inline FPicture Decode(EImageFormat::Type Format, const std::string& Bytes)
{
  FPicture Picture;
  IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
  const TArray<uint8>* Raw = nullptr;
  if (Wrapper && Wrapper->SetCompressed(Bytes.data(), static_cast<int32>(Bytes.size())) &&
      Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw))
  {
    Picture.Width = Wrapper->GetWidth();
    Picture.Height = Wrapper->GetHeight();
    for (int32 I = 0; I + 3 < Raw->Num(); I += 4)
    {
      Picture.Pixels.Add(FColor((*Raw)[I + 2], (*Raw)[I + 1], (*Raw)[I], (*Raw)[I + 3]));
    }
  }
  return Picture;
}

inline FPicture Draw(const FRenderScene& Scene, const FRenderCamera& Camera)
{
  FPicture Picture;
  FRenderer* Renderer = GetRenderer();
  if (Renderer && Renderer->DrawScene(Scene, Camera) && Renderer->ReadPixels(Picture.Pixels))
  {
    Picture.Width = Renderer->GetSize().X;
    Picture.Height = Renderer->GetSize().Y;
  }
  return Picture;
}

inline FPicture DrawPanorama(const FRenderScene& Scene, const FRenderCamera& Camera, int32 CubeSize)
{
  FPicture Picture;
  FRenderer* Renderer = GetRenderer();
  if (Renderer && Renderer->DrawPanorama(Scene, Camera, CubeSize) && Renderer->ReadPixels(Picture.Pixels))
  {
    Picture.Width = Renderer->GetSize().X;
    Picture.Height = Renderer->GetSize().Y;
  }
  return Picture;
}

// Whether a colour is mostly one channel: 'R', 'G' or 'B' well above the other two.
inline bool IsMostly(const FColor& Color, char Channel)
{
  const int R = Color.R;
  const int G = Color.G;
  const int B = Color.B;
  switch (Channel)
  {
  case 'R':
    return R > 150 && G < 60 && B < 60;
  case 'G':
    return G > 150 && R < 60 && B < 60;
  default:
    return B > 150 && R < 60 && G < 60;
  }
}

inline bool IsNear(const FColor& A, const FColor& B, int Tolerance)
{
  return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance && std::abs(A.B - B.B) <= Tolerance &&
         A.A == B.A;
}

inline int Brightness(const FColor& Color)
{
  return Color.R + Color.G + Color.B;
}
}  // namespace RendererTest

inline std::ostream& operator<<(std::ostream& Stream, const FColor& Color)
{
  return Stream << "(R=" << int(Color.R) << ",G=" << int(Color.G) << ",B=" << int(Color.B) << ",A=" << int(Color.A)
                << ")";
}
