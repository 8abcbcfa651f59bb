// The world's environment (day time, weather, scene parameters, panorama mode): the sun, sky and
// post-pass values it gives the renderer.
#include "Engine/WorldEnvironment.h"

#include <cmath>

#include "Engine/TextureRenderTargetCube.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
class FWorldEnvironmentTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The object system has to be up before CreateWorld makes the first object. No engine is
    // started and nothing ticks, so each value checked below comes straight from the environment's
    // setters, fields and getters.
    UObjectInitialize();
    World = UWorld::CreateWorld(TEXT("EnvironmentWorld"));
  }
  void TearDown() override { DestroyObject(World); }

  UWorld* World = nullptr;
};

// Hands back the same environment it was given, so calls can be chained. The next call overwrites
// the hour and weather, so a result must be copied out before then, as the FRenderSun values below
// are.
UWorldEnvironment* At(UWorldEnvironment* Environment, float Hour, int32 Weather)
{
  Environment->SetDayTime(Hour);
  Environment->SetWeather(Weather);
  return Environment;
}
}  // namespace

TEST_F(FWorldEnvironmentTest, EachWorldHasOneEnvironmentThatGoesWithIt)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  ASSERT_NE(Environment, nullptr);
  EXPECT_EQ(UWorldEnvironment::Get(World), Environment);
  EXPECT_EQ(UWorldEnvironment::Get(nullptr), nullptr);

  UWorld* Other = UWorld::CreateWorld(TEXT("OtherWorld"));
  // Held weakly because the check comes after the world is destroyed, when a raw pointer would
  // dangle.
  TWeakObjectPtr<UWorldEnvironment> OtherEnvironment = UWorldEnvironment::Get(Other);
  EXPECT_NE(OtherEnvironment.Get(), Environment);
  DestroyObject(Other);
  EXPECT_FALSE(OtherEnvironment.IsValid());
}

TEST_F(FWorldEnvironmentTest, TheDefaultsChangeNothingInThePostPass)
{
  // Neutral is 1 for saturation and contrast, and 0 for exposure, vignette and ambient occlusion.
  const FRenderPostProcess& PostProcess = UWorldEnvironment::Get(World)->PostProcess;
  EXPECT_EQ(PostProcess.Exposure, 0.0f);
  EXPECT_EQ(PostProcess.Saturation, 1.0f);
  EXPECT_EQ(PostProcess.Contrast, 1.0f);
  EXPECT_EQ(PostProcess.Vignette, 0.0f);
  EXPECT_EQ(PostProcess.AmbientOcclusion, 0.0f);
}

TEST_F(FWorldEnvironmentTest, TheSunRisesInTheEastStandsInTheSouthAtNoonAndIsGoneAtNight)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  const FRenderSun Morning = At(Environment, 8, 0)->GetSun();
  const FRenderSun Noon = At(Environment, 12, 0)->GetSun();
  const FRenderSun Evening = At(Environment, 16, 0)->GetSun();
  const FRenderSun Night = At(Environment, 23, 0)->GetSun();

  // The light travels away from the sun: westwards in the morning, north and down at noon.
  EXPECT_LT(Morning.Direction.Y, 0.0f);
  // East is +Y and north is +X, so the light at 16:00 has the opposite Y sign to that at 8:00.
  EXPECT_GT(Evening.Direction.Y, 0.0f);
  EXPECT_GT(Noon.Direction.X, 0.0f);
  // A more negative Z means steeper light, so this says that the sun stands higher at 12:00 than
  // at 8:00.
  EXPECT_LT(Noon.Direction.Z, Morning.Direction.Z);
  EXPECT_LT(Noon.Direction.Z, 0.0f);
  EXPECT_NEAR(Noon.Intensity, 0.92f, 0.01f);
  EXPECT_EQ(Night.Intensity, 0.0f);
  // Lower suns are warmer.
  EXPECT_LT(Morning.Color.B, Noon.Color.B);

  const FLinearColor NoonSky = At(Environment, 12, 0)->GetSkyColor();
  const FLinearColor NightSky = At(Environment, 23, 0)->GetSkyColor();
  EXPECT_LT(NightSky.B, NoonSky.B * 0.2f);
}

TEST_F(FWorldEnvironmentTest, CloudsDimTheSunAndGreyTheSky)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  // The starting values only have to exceed the sunny results, so that the first pass succeeds;
  // the noon sun is about 0.92, well under 2. From then on each weather is compared with the one
  // before it, which makes the order 0, 1, 2 matter.
  float PreviousSun = 2.0f;
  float PreviousBlueness = 2.0f;
  float PreviousSkyBrightness = 2.0f;
  for (const int32 Weather : {0, 1, 2})
  {
    At(Environment, 12, Weather);
    const float Sun = Environment->GetSun().Intensity;
    const FLinearColor Sky = Environment->GetSkyColor();
    EXPECT_LT(Sun, PreviousSun) << Weather;
    // Blue minus red measures how blue the sky is, and it is 0 for a pure grey.
    EXPECT_LT(Sky.B - Sky.R, PreviousBlueness) << Weather;
    EXPECT_LT(Sky.R + Sky.G + Sky.B, PreviousSkyBrightness) << Weather;
    PreviousSun = Sun;
    PreviousBlueness = Sky.B - Sky.R;
    PreviousSkyBrightness = Sky.R + Sky.G + Sky.B;
  }
  // An unknown weather is sunny; thinner clouds let more sun through.
  const float Sunny = At(Environment, 12, 0)->GetSun().Intensity;
  EXPECT_EQ(At(Environment, 12, 7)->GetSun().Intensity, Sunny);
  const float Overcast = At(Environment, 12, 1)->GetSun().Intensity;
  // The weather is still 1 from the call above. Writing the field is enough, because GetSun works
  // from the current values each time.
  Environment->ThinClouds = 3.0f;
  EXPECT_GT(Environment->GetSun().Intensity, Overcast);
}

TEST_F(FWorldEnvironmentTest, SceneParametersReachTheSkyAndThePostPass)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  // Taken before the parameters change, as the reference for the tint check at the end.
  const FLinearColor Untinted = Environment->GetSkyColor();
  // Hue 0, no saturation, half value: a grey tint of one half.
  Environment->SetSceneParameters(1.0f, 5.0f, FLinearColor(0.0f, 0.0f, 0.5f, 1.0f), 1.5f, 0.8f, -1.0f, 0.3f, 2.0f);
  const FRenderPostProcess& PostProcess = Environment->PostProcess;
  EXPECT_EQ(Environment->ThinClouds, 1.0f);
  EXPECT_EQ(PostProcess.Saturation, 1.5f);
  EXPECT_EQ(PostProcess.Contrast, 0.8f);
  EXPECT_EQ(PostProcess.Exposure, -1.0f);
  EXPECT_EQ(PostProcess.Vignette, 0.3f);
  EXPECT_EQ(PostProcess.AmbientOcclusion, 2.0f);
  // SetSceneParameters also set the thin clouds to 1, which would alter the sky by itself. Back at
  // 0, only the tint separates the sky from Untinted: with no saturation and value 0.5, a blue of
  // 0.8 would become 0.4.
  Environment->ThinClouds = 0.0f;
  EXPECT_NEAR(Environment->GetSkyColor().B, Untinted.B * 0.5f, 1e-4f);
}

TEST_F(FWorldEnvironmentTest, TheSkyShiftTurnsTheHueAndScalesSaturationAndBrightness)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  // LinearRGBToHSV returns hue in degrees in R, saturation in G and value in B. The first case
  // below expects this same colour, so the default shift must be neutral.
  const FLinearColor Own = Environment->GetSkyColor().LinearRGBToHSV();
  struct FCase
  {
    // Not a colour: R is added to the hue in degrees, while G and B multiply saturation and value.
    FLinearColor Shift;
    float Hue;
    float Saturation;
    float Value;
  };
  // With an own hue of 210, the second case gives 390, which wraps to 30, and the third gives 210
  // - 220 = -10, which wraps to 350. The last case multiplies saturation by 4 and expects it to
  // stop at 1, which needs an own saturation of at least 0.25.
  const FCase Cases[] = {
      {FLinearColor(0.0f, 1.0f, 1.0f, 1.0f), Own.R, Own.G, Own.B},
      {FLinearColor(180.0f, 1.0f, 1.0f, 1.0f), std::fmod(Own.R + 180.0f, 360.0f), Own.G, Own.B},
      {FLinearColor(-Own.R - 10.0f, 1.0f, 1.0f, 1.0f), 350.0f, Own.G, Own.B},
      {FLinearColor(0.0f, 0.0f, 0.5f, 1.0f), 0.0f, 0.0f, Own.B * 0.5f},
      {FLinearColor(0.0f, 4.0f, 1.0f, 1.0f), Own.R, 1.0f, Own.B},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(testing::Message() << Case.Shift.R << " " << Case.Shift.G << " " << Case.Shift.B);
    Environment->SkyShift = Case.Shift;
    const FLinearColor Sky = Environment->GetSkyColor().LinearRGBToHSV();
    // A grey has no meaningful hue, so the case with saturation 0 skips this check.
    if (Case.Saturation > 0.0f)
    {
      EXPECT_NEAR(Sky.R, Case.Hue, 0.05f);
    }
    EXPECT_NEAR(Sky.G, Case.Saturation, 1e-4f);
    EXPECT_NEAR(Sky.B, Case.Value, 1e-4f);
  }
}

TEST_F(FWorldEnvironmentTest, ThePanoramaCubeTakesTheTargetsSize)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World);
  EXPECT_FALSE(Environment->IsPanorama());
  Environment->StartPanorama();
  EXPECT_TRUE(Environment->IsPanorama());
  EXPECT_EQ(Environment->GetPanoramaCubeSize(), 1024);

  UTextureRenderTargetCube* Target = NewObject<UTextureRenderTargetCube>(World);
  Environment->StartPanorama(Target);
  // Set after StartPanorama on purpose: the size is read from the target at each query, not stored
  // at the start.
  Target->SizeX = 2048;
  EXPECT_EQ(Environment->GetPanoramaCubeSize(), 2048);
  Target->SizeX = 0;
  // An unusable size of 0 is raised to the minimum of 16.
  EXPECT_EQ(Environment->GetPanoramaCubeSize(), 16);
  DestroyObject(Target);
  // Once its target is destroyed, the environment must notice and fall back to the default of 1024
  // rather than read a dead object.
  EXPECT_EQ(Environment->GetPanoramaCubeSize(), 1024);

  Environment->StopPanorama();
  EXPECT_FALSE(Environment->IsPanorama());
}
