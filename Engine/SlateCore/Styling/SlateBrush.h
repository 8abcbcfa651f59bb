// FSlateBrush: how to fill a rectangle: an image named by its resource (a file under the content
// folder, resolved by the renderer), drawn whole, as a box or as a border with margins, tinted.
// A brush with no draw type draws nothing.
#pragma once

#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Styling/SlateColor.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

namespace ESlateBrushDrawType
{
enum Type : uint8
{
  NoDrawType,
  Box,
  Border,
  Image,
};
}

namespace ESlateBrushTileType
{
enum Type : uint8
{
  NoTile,
  Horizontal,
  Vertical,
  Both,
};
}

namespace ESlateBrushImageType
{
enum Type : uint8
{
  NoImage,
  FullColor,
  Linear,
};
}

class UObject;

USTRUCT()
struct FSlateBrush
{
  GENERATED_USTRUCT_BODY(FSlateBrush)

  /** The size the image wants to be drawn at; the desired size of an image widget showing it. */
  FVector2D ImageSize = FVector2D(32.0f, 32.0f);
  /** For Box and Border: the parts of the image that do not stretch, as fractions of it. */
  FMargin Margin;
  FSlateColor TintColor;
  ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image;
  ESlateBrushTileType::Type Tiling = ESlateBrushTileType::NoTile;
  /** The image resource; none draws a plain rectangle of the tint. */
  FName ResourceName;
  /** A texture object the image is drawn from instead of a file (a dynamic image brush's); not
   *  owned by the brush record. */
  UObject* ResourceObject = nullptr;

  FSlateBrush() = default;
  FSlateBrush(ESlateBrushDrawType::Type InDrawType, const FName& InResourceName, const FMargin& InMargin,
              ESlateBrushTileType::Type InTiling, const FVector2D& InImageSize, const FSlateColor& InTint)
      : ImageSize(InImageSize), Margin(InMargin), TintColor(InTint), DrawAs(InDrawType), Tiling(InTiling), ResourceName(InResourceName)
  {
  }
  virtual ~FSlateBrush() = default;

  const FName& GetResourceName() const { return ResourceName; }
  UObject* GetResourceObject() const { return ResourceObject; }
  const FVector2D& GetImageSize() const { return ImageSize; }
  FLinearColor GetTint(const FWidgetStyle& InWidgetStyle) const { return TintColor.GetColor(InWidgetStyle); }

  bool operator==(const FSlateBrush& Other) const
  {
    return ImageSize == Other.ImageSize && Margin == Other.Margin && TintColor == Other.TintColor && DrawAs == Other.DrawAs &&
           Tiling == Other.Tiling && ResourceName == Other.ResourceName &&
           ResourceObject == Other.ResourceObject;
  }
  bool operator!=(const FSlateBrush& Other) const { return !(*this == Other); }
};

/** A brush that draws nothing. */
struct FSlateNoResource : public FSlateBrush
{
  explicit FSlateNoResource(const FVector2D& InImageSize = FVector2D::ZeroVector)
      : FSlateBrush(ESlateBrushDrawType::NoDrawType, NAME_None, FMargin(0.0f), ESlateBrushTileType::NoTile, InImageSize, FSlateColor())
  {
  }
};

/** A whole image. */
struct FSlateImageBrush : public FSlateBrush
{
  FSlateImageBrush(const FName& InImageName, const FVector2D& InImageSize, const FSlateColor& InTint = FSlateColor(),
                   ESlateBrushTileType::Type InTiling = ESlateBrushTileType::NoTile)
      : FSlateBrush(ESlateBrushDrawType::Image, InImageName, FMargin(0.0f), InTiling, InImageSize, InTint)
  {
  }
};

/** An image stretched as a box whose margins keep their size. */
struct FSlateBoxBrush : public FSlateBrush
{
  FSlateBoxBrush(const FName& InImageName, const FMargin& InMargin, const FSlateColor& InTint = FSlateColor(),
                 const FVector2D& InImageSize = FVector2D(32.0f, 32.0f))
      : FSlateBrush(ESlateBrushDrawType::Box, InImageName, InMargin, ESlateBrushTileType::NoTile, InImageSize, InTint)
  {
  }
};
