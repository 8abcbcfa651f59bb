#include "RendererTestHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace RendererTest;

namespace
{
const FLinearColor Sky(0.2f, 0.3f, 0.6f);

// A red box straight ahead, a green one to the right and a blue one above it.
FRenderScene ThreeBoxes()
{
  FRenderScene Scene = MakeScene(Sky);
  const TSharedPtr<const FRenderMesh> Box = MakeBox();
  Scene.Meshes.Add(Place(Box, FVector(300, 0, 0), FVector(100), Colored(FLinearColor::Red)));
  Scene.Meshes.Add(Place(Box, FVector(300, 90, 0), FVector(40), Colored(FLinearColor::Green)));
  Scene.Meshes.Add(Place(Box, FVector(300, 0, 90), FVector(40), Colored(FLinearColor::Blue)));
  return Scene;
}
}  // namespace

// The box ahead fills the centre, the sky the corners; right is right and up is the top rows.
TEST(Renderer, DrawsBoxesWhereTheCameraSeesThem)
{
  const FPicture Picture = Draw(ThreeBoxes(), MakeCamera(64, 48));
  ASSERT_EQ(Picture.Width, 64);
  ASSERT_EQ(Picture.Height, 48);
  ASSERT_EQ(Picture.Pixels.Num(), 64 * 48);

  EXPECT_TRUE(IsMostly(Picture.At(32, 24), 'R')) << Picture.At(32, 24);
  EXPECT_TRUE(IsMostly(Picture.At(42, 24), 'G')) << Picture.At(42, 24);
  EXPECT_TRUE(IsMostly(Picture.At(32, 14), 'B')) << Picture.At(32, 14);
  EXPECT_FALSE(IsMostly(Picture.At(22, 24), 'G'));
  EXPECT_FALSE(IsMostly(Picture.At(32, 34), 'B'));

  const FColor ExpectedSky = Sky.ToFColor(true);
  for (const auto& [X, Y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}})
  {
    EXPECT_TRUE(IsNear(Picture.At(X, Y), ExpectedSky, 2)) << X << "," << Y << ": " << Picture.At(X, Y);
  }
  for (const FColor& Pixel : Picture.Pixels)
  {
    ASSERT_EQ(Pixel.A, 255);
  }
}

// Each draw shows the camera's pose of that moment.
TEST(Renderer, AMovedCameraShowsItsNewPose)
{
  const FRenderScene Scene = ThreeBoxes();
  struct FPose
  {
    FVector Location;
    FRotator Rotation;
    int32 RedColumn;  // a column where the red box shows on the middle row; -1 for none
    bool bCentreIsSky;
  };
  const FPose Poses[] = {
    {FVector(0, 0, 0), FRotator(0, 0, 0), 32, false},
    {FVector(0, 150, 0), FRotator(0, 0, 0), 12, true},    // moved right: the box is on the left
    {FVector(0, 0, 0), FRotator(0, 180, 0), -1, true},    // turned round: only sky
    {FVector(0, 0, 0), FRotator(0, -20, 0), 48, true},    // turned left: the box is to the right
    {FVector(0, 0, 0), FRotator(0, 0, 0), 32, false},     // and back
  };
  const FColor ExpectedSky = Sky.ToFColor(true);
  for (const FPose& Pose : Poses)
  {
    SCOPED_TRACE(testing::Message() << "camera at " << TCHAR_TO_UTF8(*Pose.Location.ToString()) << " yaw " << Pose.Rotation.Yaw);
    const FPicture Picture = Draw(Scene, MakeCamera(64, 48, Pose.Location, Pose.Rotation));
    ASSERT_EQ(Picture.Pixels.Num(), 64 * 48);
    EXPECT_EQ(IsNear(Picture.At(32, 24), ExpectedSky, 2), Pose.bCentreIsSky) << Picture.At(32, 24);
    if (Pose.RedColumn >= 0)
    {
      EXPECT_TRUE(IsMostly(Picture.At(Pose.RedColumn, 24), 'R')) << Picture.At(Pose.RedColumn, 24);
    }
    else
    {
      for (int32 X = 0; X < 64; ++X)
      {
        ASSERT_TRUE(IsNear(Picture.At(X, 24), ExpectedSky, 2)) << X;
      }
    }
  }
}

// Exposure is in stops: each step doubles the light before the sRGB encoding.
TEST(Renderer, ExposureChangesBrightness)
{
  const FLinearColor Grey(0.1f, 0.1f, 0.1f);
  FRenderScene Scene = MakeScene(Grey);
  int Previous = -1;
  for (const float Exposure : {-1.0f, 0.0f, 1.0f, 2.0f})
  {
    SCOPED_TRACE(Exposure);
    Scene.PostProcess.Exposure = Exposure;
    const FPicture Picture = Draw(Scene, MakeCamera(16, 16));
    ASSERT_EQ(Picture.Pixels.Num(), 256);
    const float Scale = std::exp2(Exposure);
    const FColor Expected = FLinearColor(Grey.R * Scale, Grey.G * Scale, Grey.B * Scale).ToFColor(true);
    EXPECT_TRUE(IsNear(Picture.At(8, 8), Expected, 2)) << Picture.At(8, 8) << " expected " << Expected;
    EXPECT_GT(Picture.At(8, 8).R, Previous);
    Previous = Picture.At(8, 8).R;
  }
}

// Saturation, contrast and vignette change the picture as named; defaults change nothing.
TEST(Renderer, PostProcessSettingsShow)
{
  FRenderScene Scene = ThreeBoxes();
  const FPicture Plain = Draw(Scene, MakeCamera(64, 48));

  Scene.PostProcess = FRenderPostProcess();
  Scene.PostProcess.Saturation = 0.0f;
  const FPicture Grey = Draw(Scene, MakeCamera(64, 48));
  const FColor Centre = Grey.At(32, 24);
  EXPECT_TRUE(Centre.R == Centre.G && Centre.G == Centre.B && Centre.R > 40) << Centre;

  Scene.PostProcess = FRenderPostProcess();
  Scene.PostProcess.Contrast = 0.5f;
  const FPicture Flat = Draw(Scene, MakeCamera(64, 48));
  // The sky (brighter than middle grey) comes down towards it.
  EXPECT_LT(Brightness(Flat.At(0, 0)), Brightness(Plain.At(0, 0)));

  Scene.PostProcess = FRenderPostProcess();
  Scene.PostProcess.Vignette = 1.0f;
  const FPicture Vignetted = Draw(Scene, MakeCamera(64, 48));
  EXPECT_LT(Brightness(Vignetted.At(0, 0)), Brightness(Plain.At(0, 0)) - 30);
  EXPECT_TRUE(IsNear(Vignetted.At(32, 24), Plain.At(32, 24), 1));
}

// Ambient occlusion shades the crease where a box stands on a floor, and not the open floor.
TEST(Renderer, AmbientOcclusionShadesCreasesOnly)
{
  FRenderScene Scene = MakeScene(FLinearColor(0.5f, 0.5f, 0.5f));
  Scene.Sun.Intensity = 0.0f;
  const TSharedPtr<const FRenderMesh> Box = MakeBox();
  Scene.Meshes.Add(Place(Box, FVector(400, 0, -110), FVector(2000, 2000, 20)));  // floor, top at z = -100
  Scene.Meshes.Add(Place(Box, FVector(400, 0, -50), FVector(100, 100, 100)));    // box standing on it
  const FRenderCamera Camera = MakeCamera(96, 96, FVector(0, 0, 50), FRotator(-20, 0, 0));

  const FPicture Plain = Draw(Scene, Camera);
  Scene.PostProcess.AmbientOcclusion = 4.0f;
  const FPicture Shaded = Draw(Scene, Camera);
  ASSERT_EQ(Plain.Pixels.Num(), 96 * 96);
  ASSERT_EQ(Shaded.Pixels.Num(), 96 * 96);

  // The floor just below the box's front face, and the open floor near the bottom of the view.
  int32 CreaseRow = -1;
  for (int32 Y = 95; Y > 0; --Y)
  {
    if (Plain.At(48, Y) != Plain.At(48, Y - 1))
    {
      CreaseRow = Y;  // the first row, from the bottom, where the box's face begins
      break;
    }
  }
  ASSERT_GT(CreaseRow, 50);
  EXPECT_LT(Brightness(Shaded.At(48, CreaseRow + 1)), Brightness(Plain.At(48, CreaseRow + 1)) - 15);
  EXPECT_TRUE(IsNear(Shaded.At(48, 94), Plain.At(48, 94), 3)) << Shaded.At(48, 94) << " vs " << Plain.At(48, 94);
}

// Meshes whose arrays do not agree, and sections outside their mesh, are left out; the rest of the
// scene is drawn.
TEST(Renderer, MalformedMeshesAreLeftOut)
{
  const TSharedPtr<const FRenderMesh> Box = MakeBox();
  auto Broken = [&](auto&& Change) {
    TSharedRef<FRenderMesh> Mesh = MakeShared<FRenderMesh>(*Box);
    Change(*Mesh);
    return TSharedPtr<const FRenderMesh>(Mesh);
  };
  const TSharedPtr<const FRenderMesh> Malformed[] = {
    nullptr,
    Broken([](FRenderMesh& M) { M.Normals.Pop(); }),
    Broken([](FRenderMesh& M) { M.UVs.Empty(); }),
    Broken([](FRenderMesh& M) { M.Indices[5] = 1000; }),
    Broken([](FRenderMesh& M) { M.Indices.Pop(); }),
    Broken([](FRenderMesh& M) { M.Indices.Empty(); }),
    Broken([](FRenderMesh& M) { M.Sections = {FRenderMeshSection{30, 4, 0}, FRenderMeshSection{-3, 1, 0}}; }),
  };
  FRenderScene Scene = MakeScene(Sky);
  for (const TSharedPtr<const FRenderMesh>& Mesh : Malformed)
  {
    // Each would cover the middle of the view if drawn.
    Scene.Meshes.Add(Place(Mesh, FVector(150, 0, 0), FVector(100), Colored(FLinearColor::Green)));
  }
  Scene.Meshes.Add(Place(Box, FVector(300, 0, 0), FVector(100), Colored(FLinearColor::Red)));
  const FPicture Picture = Draw(Scene, MakeCamera(32, 32));
  ASSERT_EQ(Picture.Pixels.Num(), 32 * 32);
  EXPECT_TRUE(IsMostly(Picture.At(16, 16), 'R')) << Picture.At(16, 16);

  // A section's material slot without an entry draws with the default (white) material.
  TSharedRef<FRenderMesh> Sectioned = MakeShared<FRenderMesh>(*Box);
  Sectioned->Sections = {FRenderMeshSection{0, 12, 3}};
  FRenderScene Plain = MakeScene(Sky);
  Plain.Meshes.Add(Place(Sectioned, FVector(300, 0, 0), FVector(100), Colored(FLinearColor::Red)));
  const FColor Centre = Draw(Plain, MakeCamera(32, 32)).At(16, 16);
  EXPECT_TRUE(Centre.R > 200 && Centre.G > 200 && Centre.B > 200) << Centre;
}

// A renderer has no picture before its first draw, and several renderers live side by side: ending
// one leaves the others working.
TEST(Renderer, RenderersAreIndependent)
{
  ASSERT_NE(GetRenderer(), nullptr);
  {
    FString Error;
    TUniquePtr<FRenderer> Second = FRenderer::Create(&Error);
    ASSERT_TRUE(Second.IsValid()) << TCHAR_TO_UTF8(*Error);
    TArray<FColor> Pixels;
    Pixels.Init(FColor::Red, 3);
    EXPECT_FALSE(Second->ReadPixels(Pixels));
    EXPECT_EQ(Pixels.Num(), 0);
    EXPECT_EQ(Second->GetSize(), FIntPoint(0, 0));
    EXPECT_TRUE(Second->DrawScene(MakeScene(Sky), MakeCamera(8, 8)));
    EXPECT_TRUE(Second->ReadPixels(Pixels));
    EXPECT_EQ(Pixels.Num(), 64);
  }
  const FPicture Picture = Draw(ThreeBoxes(), MakeCamera(64, 48));
  ASSERT_EQ(Picture.Pixels.Num(), 64 * 48);
  EXPECT_TRUE(IsMostly(Picture.At(32, 24), 'R'));
}

// Without a usable EGL driver the renderer is not made, and the error says what is missing.
TEST(RendererDeathTest, NoDriverGivesAClearError)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
      FString Error;
      const bool bMade = FRenderer::Create(&Error).IsValid();
      std::fprintf(stderr, "error: %s\n", TCHAR_TO_UTF8(*Error));
      std::exit(bMade ? 1 : 0);
    },
    testing::ExitedWithCode(0), "error: EGL offers no surfaceless platform");
}
