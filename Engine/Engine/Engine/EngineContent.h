// The asset kinds of the engine module: levels, materials, material instances, static meshes,
// cube render targets (JSON) and textures (PNG and JPEG files). Registered once with the content
// registry; the engine's constructor does it, and code that loads assets without an engine calls it.
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "Dom/JsonObject.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "Templates/SharedPointer.h"

void RegisterEngineContentKinds();

namespace EngineContent
{
/** A JSON array of three numbers as a vector; false (Out unchanged) for anything else. */
bool ReadVector(const TSharedPtr<FJsonObject>& Object, const FString& Field, FVector& Out);
/** A JSON array of three or four numbers as a colour (alpha 1 when missing). */
bool ReadColor(const TSharedPtr<FJsonValue>& Value, FLinearColor& Out);
}  // namespace EngineContent
