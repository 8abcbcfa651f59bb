/*
 * Turns the hour, weather and cloud settings into the sun and sky colour to draw with. The setters
 * just store values, and GetSun and GetSkyColor compute their results afresh on every call, so a
 * change shows at the next read. Both start from the sun's height and the cloud cover, which keeps
 * light and sky in step. Clamping happens where values are read, not where they are set.
 */
#include "Engine/WorldEnvironment.h"

#include "Engine/TextureRenderTargetCube.h"
#include "Engine/World.h"
#include "Math/MathUtility.h"
#include "UObject/CompiledIn.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_UCLASS(UWorldEnvironment, "/Script/Engine", CLASS_None) {}

namespace
{
// The sun's highest elevation, at noon.
constexpr float NoonElevationDegrees = 60.0f;
const FLinearColor ClearSky(0.4f, 0.6f, 1.0f);
const FLinearColor NightSky(0.02f, 0.03f, 0.06f);
const FLinearColor CloudGrey(0.6f, 0.62f, 0.66f);
const FLinearColor LowSun(1.0f, 0.55f, 0.3f);
const FLinearColor HighSun(1.0f, 0.97f, 0.9f);

FLinearColor Mix(const FLinearColor& A, const FLinearColor& B, float T)
{
  return FLinearColor(A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T, 1.0f);
}

// Eases from 0 at Edge0 to 1 at Edge1 and stays flat outside. The edges must differ, or the
// division is by zero.
float Smooth(float Edge0, float Edge1, float X)
{
  const float T = std::clamp((X - Edge0) / (Edge1 - Edge0), 0.0f, 1.0f);
  return T * T * (3.0f - 2.0f * T);
}

// The unit vector towards the sun; below the horizon at night.
FVector TowardsSun(float Hour)
{
  // 0 at sunrise, pi at sunset; the night half of the circle runs under the horizon.
  const float Angle = (Hour - 6.0f) / 12.0f * PI;
  const float Tilt = NoonElevationDegrees * (PI / 180.0f);
  // At hour 12 the angle is half of pi, giving about (-0.5, 0, 0.87). A full turn takes 24 hours,
  // so hour 30 equals hour 6.
  return FVector(-std::sin(Angle) * std::cos(Tilt), std::cos(Angle), std::sin(Angle) * std::sin(Tilt));
}

// How much of the sky the clouds cover, 0 to 1: the weather's cover, thinned by ThinClouds.
float CloudCover(int32 Weather, float ThinClouds)
{
  const float WeatherCover = Weather == 1 ? 0.75f : Weather == 2 ? 0.9f : 0.1f;
  // The thinnest setting, 3, halves the cover: overcast falls from 0.75 to 0.375.
  return WeatherCover * (1.0f - std::clamp(ThinClouds, 0.0f, 3.0f) / 6.0f);
}
}  // namespace

UWorldEnvironment* UWorldEnvironment::Get(UWorld* World)
{
  if (!World)
  {
    return nullptr;
  }
  // The fixed name makes this one object per world: later calls find what the first one created.
  if (UWorldEnvironment* Existing = FindObject<UWorldEnvironment>(World, TEXT("WorldEnvironment"), true))
  {
    return Existing;
  }
  return NewObject<UWorldEnvironment>(World, TEXT("WorldEnvironment"));
}

void UWorldEnvironment::SetSceneParameters(float InThinClouds, float InCloudsLight, const FLinearColor& SkyColorHSV,
                                           float Saturation, float Contrast, float Exposure, float Vignette,
                                           float AmbientOcclusion)
{
  ThinClouds = InThinClouds;
  CloudsLight = InCloudsLight;
  // The tint arrives as HSV but is kept as linear RGB, ready for GetSkyColor to multiply.
  SkyTint = SkyColorHSV.HSVToLinearRGB();
  PostProcess.Saturation = Saturation;
  PostProcess.Contrast = Contrast;
  PostProcess.Exposure = Exposure;
  PostProcess.Vignette = Vignette;
  PostProcess.AmbientOcclusion = AmbientOcclusion;
}

void UWorldEnvironment::StartPanorama(UTextureRenderTargetCube* CubeTarget)
{
  bPanorama = true;
  PanoramaTarget = CubeTarget;
}

void UWorldEnvironment::StopPanorama()
{
  bPanorama = false;
  PanoramaTarget.Reset();
}

int32 UWorldEnvironment::GetPanoramaCubeSize() const
{
  const UTextureRenderTargetCube* Target = PanoramaTarget.Get();
  // The target is held weakly, so one that has gone away falls back to 1024, like none at all.
  return std::clamp(Target ? Target->SizeX : 1024, 16, 4096);
}

FRenderSun UWorldEnvironment::GetSun() const
{
  const FVector ToSun = TowardsSun(DayTime);
  FRenderSun Sun;
  Sun.Direction = -ToSun;
  Sun.Color = Mix(LowSun, HighSun, Smooth(0.0f, 0.5f, ToSun.Z));
  // Fades out as the sun reaches the horizon; clouds hold most of it back.
  Sun.Intensity = Smooth(0.0f, 0.1f, ToSun.Z) * (1.0f - 0.8f * CloudCover(Weather, ThinClouds));
  return Sun;
}

FLinearColor UWorldEnvironment::GetSkyColor() const
{
  const float Cover = CloudCover(Weather, ThinClouds);
  // The default light of 5 gives a factor of 1, and 10 gives 2; rain darkens either by 0.7.
  const float CloudBrightness = std::max(CloudsLight, 1.0f) / 5.0f * (Weather == 2 ? 0.7f : 1.0f);
  const FLinearColor Clouds(CloudGrey.R * CloudBrightness, CloudGrey.G * CloudBrightness, CloudGrey.B * CloudBrightness);
  const FLinearColor Day = Mix(ClearSky, Clouds, Cover);
  // Twilight spans sun heights from -0.1 to 0.2, so at sunrise the sky is already about a quarter
  // day.
  FLinearColor Sky = Mix(NightSky, Day, Smooth(-0.1f, 0.2f, TowardsSun(DayTime).Z));
  // The neutral shift skips the trip through HSV.
  if (SkyShift.R != 0.0f || SkyShift.G != 1.0f || SkyShift.B != 1.0f)
  {
    FLinearColor Shifted = Sky.LinearRGBToHSV();
    // fmod keeps the sign of its input, hence the second pass: a hue of 20 shifted by -50 becomes
    // -30, then 330.
    Shifted.R = std::fmod(std::fmod(Shifted.R + SkyShift.R, 360.0f) + 360.0f, 360.0f);
    Shifted.G = std::clamp(Shifted.G * SkyShift.G, 0.0f, 1.0f);
    Shifted.B = std::max(Shifted.B * SkyShift.B, 0.0f);
    Sky = Shifted.HSVToLinearRGB();
  }
  return FLinearColor(Sky.R * SkyTint.R, Sky.G * SkyTint.G, Sky.B * SkyTint.B, 1.0f);
}
