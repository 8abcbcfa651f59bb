// FGlobalStyleSet and GetGlobalStyle: the game's style set over "/Game/Blueprints", made and
// registered on the first panel construction, and the record the panels share.
#include "GlobalStyleSet.h"

#include "GameStatics.h"
#include "Misc/AssertionMacros.h"
#include "Styling/SlateGameResources.h"
#include "Styling/SlateStyle.h"
#include "Styling/SlateWidgetStyleContainerBase.h"

// Builds the style set on demand and keeps it in the shared GlobalStyleInstance. GetGlobalStyle
// drives the sequence: free the name, Initialize, then look the record up through Get, which
// asserts that the set exists. One name serves as the set's registration key and as the record's
// lookup key, so the two cannot diverge.
FName FGlobalStyleSet::GetStyleSetName()
{
  static const FName StyleSetName(TEXT("GlobalStylesAsset"));
  return StyleSetName;
}

TSharedRef<FSlateStyleSet> FGlobalStyleSet::Create()
{
  return FSlateGameResources::New(GetStyleSetName(), TEXT("/Game/Blueprints"), TEXT("/Game/Blueprints"));
}

void FGlobalStyleSet::Initialize()
{
  if (!GlobalStyleInstance.IsValid())
  {
    GlobalStyleInstance = Create();
    FSlateStyleRegistry::RegisterSlateStyle(*GlobalStyleInstance);
  }
}

const ISlateStyle& FGlobalStyleSet::Get()
{
  check(GlobalStyleInstance.IsValid());
  return *GlobalStyleInstance;
}

void FGlobalStyleSet::Shutdown()
{
  // Unregistering comes before the reset because it needs the living set; Initialize must have
  // run.
  FSlateStyleRegistry::UnRegisterSlateStyle(*GlobalStyleInstance);
  ensure(GlobalStyleInstance.IsUnique());
  GlobalStyleInstance.Reset();
}

const FGlobalStyle& GetGlobalStyle()
{
  static const FGlobalStyle* CachedStyle = nullptr;
  if (CachedStyle)
  {
    return *CachedStyle;
  }
  // Frees the name first, since the registry accepts one set per name.
  FSlateStyleRegistry::UnRegisterSlateStyle(FGlobalStyleSet::GetStyleSetName());
  FGlobalStyleSet::Initialize();
  CachedStyle = &FGlobalStyleSet::Get().GetWidgetStyle<FGlobalStyle>(FGlobalStyleSet::GetStyleSetName());
  return *CachedStyle;
}
