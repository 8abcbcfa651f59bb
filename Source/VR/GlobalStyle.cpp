// FGlobalStyle: its reflection (every member with the edit flag, in declaration order), the
// shared default record and the empty brush list. TypeName is defined with the game's statics.
#include "GlobalStyle.h"

#include "UObject/CompiledIn.h"

IMPLEMENT_USTRUCT(FGlobalStyle, "/Script/VR")
{
#define VR_GLOBAL_STYLE_REFLECT_MEMBER(Type, Name) REFLECT_PROPERTY(Name, EditAnywhere);
  VR_GLOBAL_STYLE_MEMBERS(VR_GLOBAL_STYLE_REFLECT_MEMBER)
#undef VR_GLOBAL_STYLE_REFLECT_MEMBER
}

void FGlobalStyle::GetResources(TArray<const FSlateBrush*>& /*OutBrushes*/) const {}

const FGlobalStyle& FGlobalStyle::GetDefault()
{
  static const FGlobalStyle Default;
  return Default;
}
