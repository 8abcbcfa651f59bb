// FSlateGameResources: a style set over a folder of the game's content. A widget style stored
// under a name is the widget-style asset of that name in the folder ("/Game/Blueprints" and the
// name "GlobalStylesAsset" read Content/Blueprints/GlobalStylesAsset.json), loaded on first lookup.
#pragma once

#include "Styling/SlateStyle.h"

class USlateWidgetStyleContainerBase;

class FSlateGameResources : public FSlateStyleSet
{
public:
  /** A new set named InStyleSetName over the content folder ScopeToDirectory ("/Game/..."), whose
   *  image files lie under InBasePath. The set is not registered. */
  static TSharedRef<FSlateGameResources> New(const FName& InStyleSetName, const FString& ScopeToDirectory, const FString& InBasePath);

  explicit FSlateGameResources(const FName& InStyleSetName);

  /** The style set in code under the name, else the style of the folder's asset of that name. */
  const FSlateWidgetStyle* FindWidgetStyle(const FName& StyleName, const FName& DesiredTypeName) const override;

  const FString& GetScope() const { return Scope; }

private:
  /** The container of the asset of that name in the folder, loaded once; null when there is none. */
  const USlateWidgetStyleContainerBase* FindContainer(const FName& StyleName) const;

  FString Scope;
  mutable TMap<FName, const USlateWidgetStyleContainerBase*> Containers;
};
