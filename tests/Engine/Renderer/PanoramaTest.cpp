#include "RendererTestHelpers.h"

using namespace RendererTest;

namespace
{
const FLinearColor Sky(0.2f, 0.3f, 0.6f);

// A red box behind the camera (-X), a green one to its right (+Y), a blue one above (+Z).
FRenderScene BoxesAround()
{
  FRenderScene Scene = MakeScene(Sky);
  Scene.Sun.Direction = FVector(0, 0, 0);  // no sun: the sky lights every face alike
  Scene.SkyColor = Sky;
  const TSharedPtr<const FRenderMesh> Box = MakeBox();
  FRenderMaterial Red = Colored(FLinearColor(8, 0, 0));
  FRenderMaterial Green = Colored(FLinearColor(0, 8, 0));
  FRenderMaterial Blue = Colored(FLinearColor(0, 0, 8));
  Scene.Meshes.Add(Place(Box, FVector(-300, 0, 0), FVector(100), Red));
  Scene.Meshes.Add(Place(Box, FVector(0, 300, 0), FVector(100), Green));
  Scene.Meshes.Add(Place(Box, FVector(0, 0, 300), FVector(100), Blue));
  return Scene;
}
}  // namespace

// The 2:1 picture's centre faces the camera's yaw, its edges face backwards, a quarter of the width
// to the right of the centre faces right, and the top row faces straight up.
TEST(Panorama, ShowsWhatIsAllAroundTheCamera)
{
  const FRenderScene Scene = BoxesAround();
  struct FCase
  {
    float Yaw;
    char Centre;     // colour at the centre of the middle row ('S' for sky)
    char Edges;      // at both ends of the middle row
    char RightSide;  // three quarters across the middle row
  };
  const FCase Cases[] = {
    {0.0f, 'S', 'R', 'G'},
    {90.0f, 'G', 'S', 'R'},   // facing +Y: the red box (-X) is now to the right
    {180.0f, 'R', 'S', 'S'},  // facing the red box; the green one is behind the left shoulder
  };
  const FColor SkyColor = Sky.ToFColor(true);
  auto Matches = [&](const FColor& Pixel, char Expected) {
    return Expected == 'S' ? IsNear(Pixel, SkyColor, 3) : IsMostly(Pixel, Expected);
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(testing::Message() << "yaw " << Case.Yaw);
    // Pitch and roll do not tilt the panorama.
    const FPicture Picture = DrawPanorama(Scene, MakeCamera(256, 128, FVector::ZeroVector, FRotator(30, Case.Yaw, 10)), 96);
    ASSERT_EQ(Picture.Width, 256);
    ASSERT_EQ(Picture.Height, 128);
    ASSERT_EQ(Picture.Pixels.Num(), 256 * 128);
    EXPECT_TRUE(Matches(Picture.At(128, 64), Case.Centre)) << Picture.At(128, 64);
    EXPECT_TRUE(Matches(Picture.At(1, 64), Case.Edges)) << Picture.At(1, 64);
    EXPECT_TRUE(Matches(Picture.At(254, 64), Case.Edges)) << Picture.At(254, 64);
    EXPECT_TRUE(Matches(Picture.At(192, 64), Case.RightSide)) << Picture.At(192, 64);
    for (const int32 X : {0, 64, 128, 200})
    {
      EXPECT_TRUE(IsMostly(Picture.At(X, 1), 'B')) << X << ": " << Picture.At(X, 1);
    }
    EXPECT_TRUE(Matches(Picture.At(128, 126), 'S')) << Picture.At(128, 126);
  }
}

// Bad sizes are refused without touching the picture drawn before.
TEST(Panorama, BadSizesAreRefused)
{
  FRenderer* Renderer = GetRenderer();
  ASSERT_NE(Renderer, nullptr);
  const FRenderScene Scene = BoxesAround();
  ASSERT_TRUE(Renderer->DrawPanorama(Scene, MakeCamera(64, 32), 16));
  const FIntPoint BadSizes[] = {FIntPoint(0, 32), FIntPoint(64, -1), FIntPoint(1 << 20, 32)};
  for (const FIntPoint& Size : BadSizes)
  {
    EXPECT_FALSE(Renderer->DrawPanorama(Scene, MakeCamera(Size.X, Size.Y), 16));
    EXPECT_FALSE(Renderer->DrawScene(Scene, MakeCamera(Size.X, Size.Y)));
  }
  for (const int32 CubeSize : {0, -16, 1 << 20})
  {
    EXPECT_FALSE(Renderer->DrawPanorama(Scene, MakeCamera(64, 32), CubeSize));
  }
  TArray<FColor> Pixels;
  EXPECT_TRUE(Renderer->ReadPixels(Pixels));
  EXPECT_EQ(Pixels.Num(), 64 * 32);
  EXPECT_EQ(Renderer->GetSize(), FIntPoint(64, 32));
}
