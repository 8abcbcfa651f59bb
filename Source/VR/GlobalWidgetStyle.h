// UGlobalWidgetStyle: the object the style asset "GlobalStylesAsset" holds; its one reflected
// property is the game's style record.
#pragma once

#include "VR.h"

#include "GlobalStyle.h"
#include "Styling/SlateWidgetStyleContainerBase.h"

UCLASS()
class UGlobalWidgetStyle : public USlateWidgetStyleContainerBase
{
  GENERATED_BODY(UGlobalWidgetStyle, USlateWidgetStyleContainerBase)

public:
  UGlobalWidgetStyle() = default;

  UPROPERTY(EditAnywhere)
  FGlobalStyle WidgetStyle;

  const FSlateWidgetStyle* GetStyle() const override { return &WidgetStyle; }
};
