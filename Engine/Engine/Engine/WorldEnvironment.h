// UWorldEnvironment: the time of day, weather, sky and post-process settings of one world, and
// whether the world is seen as a panorama: engine state that the level's script handlers set and
// the renderer reads each time it draws. It lives inside its world, so a level travel starts over
// with the defaults.
#pragma once

#include "Engine/EnvironmentSettings.h"
#include "Math/Color.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class UTextureRenderTargetCube;
class UWorld;

class UWorldEnvironment : public UObject
{
  GENERATED_BODY(UWorldEnvironment, UObject)

public:
  UWorldEnvironment() = default;

  /** The world's environment, made with the defaults on first use; null without a world. */
  static UWorldEnvironment* Get(UWorld* World);

  /** Hour of the day, 0 to 24 (fractions allowed): the sun rises in the east (+Y) at 6, stands
   *  highest in the south (-X) at 12 and sets in the west at 18; between 18 and 6 it is night. */
  float DayTime = 12.0f;
  /** 0 sunny, 1 overcast, 2 rain; other values count as sunny. */
  int32 Weather = 0;
  /** Thinness of the clouds, 0 to 3: thinner clouds let more of the clear sky and the sun through. */
  float ThinClouds = 0.0f;
  /** Brightness of the clouds, 1 to 10 (5 as they are); below 1 counts as 1. */
  float CloudsLight = 5.0f;
  /** Multiplies the sky's colour. */
  FLinearColor SkyTint = FLinearColor::White;
  /** Shifts the sky's colour before the tint: R turns its hue by that many degrees, G scales its
   *  saturation and B its brightness; (0, 1, 1) leaves it as it is. A is not used. */
  FLinearColor SkyShift = FLinearColor(0.0f, 1.0f, 1.0f, 1.0f);
  /** The post pass (exposure in stops; saturation and contrast 1 as it
   *  is; vignette 0 to 1; ambient occlusion 0 to 4). */
  FRenderPostProcess PostProcess;

  void SetDayTime(float Hour) { DayTime = Hour; }
  void SetWeather(int32 InWeather) { Weather = InWeather; }
  /** The scene parameters as the level receives them: cloud thinness and brightness, the sky tint
   *  as hue (degrees), saturation, value and alpha, then saturation, contrast, exposure (stops),
   *  vignette and ambient-occlusion strength of the picture. */
  void SetSceneParameters(float InThinClouds, float InCloudsLight, const FLinearColor& SkyColorHSV, float Saturation,
                          float Contrast, float Exposure, float Vignette, float AmbientOcclusion);

  /** Panorama mode: the viewport draws the whole sphere around the view point as a 2:1 picture.
   *  The cube the sphere is drawn through has CubeTarget's SizeX a side (1024 without one). */
  void StartPanorama(UTextureRenderTargetCube* CubeTarget = nullptr);
  void StopPanorama();
  bool IsPanorama() const { return bPanorama; }
  /** Edge of the panorama's cube faces in pixels, 16 to 4096. */
  int32 GetPanoramaCubeSize() const;

  /** The sun of the day time and weather. */
  FRenderSun GetSun() const;
  /** The sky of the day time, weather and clouds, tinted. */
  FLinearColor GetSkyColor() const;

private:
  bool bPanorama = false;
  TWeakObjectPtr<UTextureRenderTargetCube> PanoramaTarget;
};
