// The material parameters as the picture shows them, on a square that fills the view: seen from
// the origin, a square of side 200 at distance 100 covers a 90-degree view exactly, so texture
// coordinate U runs 0 to 1 across the picture and V 0 to 1 down it.
#include "RendererTestHelpers.h"

using namespace RendererTest;

namespace
{
constexpr int32 Side = 64;

// Dark left half, light right half.
TSharedPtr<const FRenderTexture> HalvesTexture()
{
  return MakeTexture(2, 1, [](int32 X, int32) { return X == 0 ? FColor(0, 0, 0) : FColor(255, 255, 255); });
}

FPicture DrawSquare(const FRenderMaterial& Material)
{
  FRenderScene Scene = MakeScene(FLinearColor::Black);
  Scene.Meshes.Add(Place(MakeQuad(), FVector(100, 0, 0), FVector(1, 200, 200), Material));
  return Draw(Scene, MakeCamera(Side, Side));
}

// Whether the texel that shows at column X of the middle row is the light one.
bool IsLight(const FPicture& Picture, int32 X, int32 Y = Side / 2)
{
  return Brightness(Picture.At(X, Y)) > 3 * 150;
}

bool IsDark(const FPicture& Picture, int32 X, int32 Y = Side / 2)
{
  return Brightness(Picture.At(X, Y)) < 3 * 50;
}
}  // namespace

// UvScale 1 shows the texture once across; 2 repeats it twice.
TEST(RenderMaterial, UvScaleRepeatsTheTexture)
{
  FRenderMaterial Material;
  Material.BaseTexture = HalvesTexture();
  const FPicture Once = DrawSquare(Material);
  ASSERT_EQ(Once.Pixels.Num(), Side * Side);
  EXPECT_TRUE(IsDark(Once, 16));
  EXPECT_TRUE(IsLight(Once, 48));

  Material.UvScale = 2.0f;
  const FPicture Twice = DrawSquare(Material);
  ASSERT_EQ(Twice.Pixels.Num(), Side * Side);
  for (const auto& [X, bLight] : {std::pair{8, false}, {24, true}, {40, false}, {56, true}})
  {
    EXPECT_EQ(IsLight(Twice, X), bLight) << X << ": " << Twice.At(X, Side / 2);
    EXPECT_EQ(IsDark(Twice, X), !bLight) << X << ": " << Twice.At(X, Side / 2);
  }
}

// A quarter turn of the coordinates makes the stripes run across instead of down.
TEST(RenderMaterial, UvRotaTurnsTheTexture)
{
  FRenderMaterial Material;
  Material.BaseTexture = HalvesTexture();
  Material.UvScale = 2.0f;
  Material.UvRota = 90.0f;
  const FPicture Turned = DrawSquare(Material);
  ASSERT_EQ(Turned.Pixels.Num(), Side * Side);
  // Along a row the colour stays; down a column it alternates.
  EXPECT_EQ(IsLight(Turned, 8, 8), IsLight(Turned, 56, 8));
  EXPECT_NE(IsLight(Turned, 8, 8), IsLight(Turned, 8, 24));
  EXPECT_EQ(IsLight(Turned, 8, 8), IsLight(Turned, 8, 40));
}

// The base colour tints the texture, BaseMap_D 0 takes the colour out, and sel lays the highlight
// over the surface.
TEST(RenderMaterial, ColourSaturationAndHighlight)
{
  FRenderMaterial Red;
  Red.BaseTexture = MakeTexture(1, 1, [](int32, int32) { return FColor(255, 255, 255); });
  Red.BaseColor = FLinearColor(0.8f, 0.05f, 0.05f);
  const FColor Plain = DrawSquare(Red).At(32, 32);
  EXPECT_TRUE(Plain.R > 200 && Plain.G < 90 && Plain.B < 90) << Plain;

  FRenderMaterial Grey = Red;
  Grey.BaseMap_D = 0.0f;
  const FColor Desaturated = DrawSquare(Grey).At(32, 32);
  EXPECT_EQ(Desaturated.R, Desaturated.G);
  EXPECT_EQ(Desaturated.G, Desaturated.B);

  FRenderMaterial Picked = Red;
  Picked.sel = 1.0f;
  const FColor Highlighted = DrawSquare(Picked).At(32, 32);
  EXPECT_GT(Highlighted.B, Plain.B + 60) << Highlighted;
}

// A texture replaced by a new object shows its new pixels (the GPU copy of the old one is not
// reused), and a texture whose size does not match its pixels draws as plain white.
TEST(RenderMaterial, TexturesFollowTheirObjects)
{
  FRenderMaterial Material;
  Material.BaseTexture = MakeTexture(1, 1, [](int32, int32) { return FColor(0, 0, 0); });
  EXPECT_TRUE(IsDark(DrawSquare(Material), 32));
  Material.BaseTexture = MakeTexture(1, 1, [](int32, int32) { return FColor(255, 255, 255); });
  EXPECT_TRUE(IsLight(DrawSquare(Material), 32));

  TSharedRef<FRenderTexture> Broken = MakeShared<FRenderTexture>();
  Broken->SizeX = 4;
  Broken->SizeY = 4;
  Broken->Pixels.Init(FColor(0, 0, 0), 3);
  Material.BaseTexture = Broken;
  EXPECT_TRUE(IsLight(DrawSquare(Material), 32));
}
