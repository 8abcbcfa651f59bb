// USlateWidgetStyleContainerBase: the object a widget-style asset holds. A game derives from it,
// gives the derived class one reflected style record and answers GetStyle with it. The asset's
// JSON ("Kind": "WidgetStyle") names the class ("Class": "/Script/Package.ClassName") and gives
// values by property name, nested for structs:
//
//   { "Kind": "WidgetStyle", "Class": "/Script/VR.GlobalWidgetStyle",
//     "Properties": { "WidgetStyle": { "DialogBg": { "Image": "UI/DialogBg.png", "ImageSize": [400, 300] } } } }
//
// Brushes name image files in the content folder ("Image", relative to it or as "/Game/..."), with
// "ImageSize" [x, y], "Margin" (one number or [l, t, r, b]), "TintColor" [r, g, b(, a)] and
// "DrawAs" ("Image", "Box", "Border", "NoDrawType"). Colours are [r, g, b(, a)], sizes [x, y],
// margins one number or four.
#pragma once

#include "CoreUObject.h"
#include "Styling/SlateWidgetStyle.h"

UCLASS()
class USlateWidgetStyleContainerBase : public UObject
{
  GENERATED_BODY(USlateWidgetStyleContainerBase, UObject)

public:
  USlateWidgetStyleContainerBase() = default;

  /** The style record the object holds; the base holds none. */
  virtual const FSlateWidgetStyle* GetStyle() const { return nullptr; }
};

/** Registers the content kind "WidgetStyle" (once; later calls do nothing). */
void RegisterWidgetStyleContentKind();
