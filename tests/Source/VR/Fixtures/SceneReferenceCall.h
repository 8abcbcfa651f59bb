// The eleven floats a "C++Reference" script call carries, as the parameter block the game sent.
#pragma once

#include "SceneReferenceParams.h"
#include "Script/ScriptRegistry.h"

#include <cstring>

inline FSceneReferenceParams SceneReferenceParamsOf(const FScriptCall& Call)
{
  float Values[11];
  for (int32 Index = 0; Index < 11; ++Index)
  {
    Values[Index] = Call.GetParam<float>(Index);
  }
  FSceneReferenceParams Params;
  static_assert(sizeof(Params) == sizeof(Values));
  std::memcpy(&Params, Values, sizeof(Values));
  return Params;
}
