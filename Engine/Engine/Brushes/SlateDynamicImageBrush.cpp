/*
 * A brush that draws a texture and owns it through a weak pointer, destroying it along with
 * itself.
 */
#include "Brushes/SlateDynamicImageBrush.h"

#include "Engine/Texture2D.h"
#include "UObject/UObjectGlobals.h"

FSlateDynamicImageBrush::FSlateDynamicImageBrush(UTexture2D* InTexture, const FVector2D& InImageSize, const FName InTextureName,
                                                 const FLinearColor& InTint, ESlateBrushTileType::Type InTiling,
                                                 ESlateBrushImageType::Type InImageType)
    : FSlateBrush(ESlateBrushDrawType::Image, InTextureName, FMargin(0.0f), InTiling, InImageSize, FSlateColor(InTint)),
      Texture(InTexture), ImageType(InImageType)
{
  ResourceObject = InTexture;
}

FSlateDynamicImageBrush::~FSlateDynamicImageBrush()
{
  // The texture was made for this brush alone; one already destroyed is left alone.
  if (UObject* Object = Texture.Get(true))
  {
    DestroyObject(Object);
  }
}

// Returns null once the texture is pending kill or destroyed; the downcast holds because the
// constructor takes a UTexture2D.
UTexture2D* FSlateDynamicImageBrush::GetTexture() const
{
  return static_cast<UTexture2D*>(Texture.Get());
}
