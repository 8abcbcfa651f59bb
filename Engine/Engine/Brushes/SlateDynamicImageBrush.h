// FSlateDynamicImageBrush: an image brush over a texture made at run time. The brush owns the
// texture: when the brush goes, the texture is destroyed with it, so whoever shows the brush keeps
// it alive (a shared pointer) while it is shown and lets it go when it is replaced. Game thread
// only, as objects are.
#pragma once

#include "Styling/SlateBrush.h"
#include "UObject/WeakObjectPtr.h"

class UTexture2D;

struct FSlateDynamicImageBrush : public FSlateBrush
{
  /** A brush drawing InTexture (which it takes over) at InImageSize, named InTextureName. */
  FSlateDynamicImageBrush(UTexture2D* InTexture, const FVector2D& InImageSize, const FName InTextureName,
                          const FLinearColor& InTint = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f),
                          ESlateBrushTileType::Type InTiling = ESlateBrushTileType::NoTile,
                          ESlateBrushImageType::Type InImageType = ESlateBrushImageType::FullColor);
  ~FSlateDynamicImageBrush() override;
  // One owner: the brush is held by pointer, never copied.
  FSlateDynamicImageBrush(const FSlateDynamicImageBrush&) = delete;
  FSlateDynamicImageBrush& operator=(const FSlateDynamicImageBrush&) = delete;

  /** The texture, or null once it is gone. */
  UTexture2D* GetTexture() const;
  ESlateBrushImageType::Type GetImageType() const { return ImageType; }

private:
  FWeakObjectPtr Texture;
  ESlateBrushImageType::Type ImageType;
};
