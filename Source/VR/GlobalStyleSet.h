// FGlobalStyleSet: the game's style set "GlobalStylesAsset" over the content folder
// "/Game/Blueprints", made and registered once; GetGlobalStyle hands every panel the one shared
// FGlobalStyle.
#pragma once

#include "VR.h"

#include "GlobalStyle.h"
#include "Templates/SharedPointer.h"

class FSlateStyleSet;
class ISlateStyle;

class FGlobalStyleSet
{
public:
  static FName GetStyleSetName();
  /** A new set over "/Game/Blueprints" (not registered). */
  static TSharedRef<FSlateStyleSet> Create();
  /** Makes and registers the set unless GlobalStyleInstance holds one. */
  static void Initialize();
  /** The set; Initialize must have run. */
  static const ISlateStyle& Get();
  /** Unregisters the set and lets it go. */
  static void Shutdown();
};

/** The game's style record: the asset's values, or the default record when there is no asset.
 *  The first call makes the style set; later calls return the same record. */
const FGlobalStyle& GetGlobalStyle();
