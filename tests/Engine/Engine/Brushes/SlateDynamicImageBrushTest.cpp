// Dynamic image brushes: a transient texture filled with pixels, shown by an image, and destroyed
// with the brush that owns it.
#include "EngineTestClasses.h"

#include "Brushes/SlateDynamicImageBrush.h"
#include "Engine/Texture2D.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/Images/SImage.h"

#include <cstring>

using FSlateDynamicImageBrushTest = FEngineFixture;

// Follows a texture from its pixels through a brush to an image and on to its destruction. The
// brush owns the texture and the shared pointer owns the brush, while the image is given only a
// raw brush pointer. Replacing a picture therefore has a fixed order: give the image the new
// brush, then release the old one.
TEST_F(FSlateDynamicImageBrushTest, ShowsItsTextureAndDestroysItWhenReleased)
{
  UTexture2D* Texture = UTexture2D::CreateTransient(3, 2, PF_B8G8R8A8);
  ASSERT_NE(Texture, nullptr);
  // Three by two pixels of four bytes make 24 bytes, stored blue, green, red, alpha.
  const uint8 Pixels[3 * 2 * 4] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 128};
  std::memcpy(Texture->GetMipData().GetData(), Pixels, sizeof(Pixels));
  Texture->UpdateResource();
  // Watches the texture without owning it. After the brush is released the raw Texture pointer
  // can't be used, so this is what shows that the texture is gone.
  const FWeakObjectPtr Weak(Texture);

  TSharedPtr<FSlateDynamicImageBrush> Brush = MakeShareable(new FSlateDynamicImageBrush(
    Texture, FVector2D(3.0f, 2.0f), FName(TEXT("NetworkImage")), FLinearColor(1, 1, 1, 1), ESlateBrushTileType::NoTile,
    ESlateBrushImageType::FullColor));
  EXPECT_EQ(Brush->GetResourceName(), FName(TEXT("NetworkImage")));
  EXPECT_EQ(Brush->GetResourceObject(), Texture);
  EXPECT_EQ(Brush->GetTexture(), Texture);
  EXPECT_EQ(Brush->DrawAs, ESlateBrushDrawType::Image);
  EXPECT_EQ(Brush->GetImageType(), ESlateBrushImageType::FullColor);
  EXPECT_EQ(Brush->TintColor.GetSpecifiedColor(), FLinearColor(1, 1, 1, 1));
  // Stops the test on a wrong size, so the comparison below can't read past the data.
  ASSERT_EQ(Brush->GetTexture()->GetMipData().Num(), 24);
  EXPECT_EQ(std::memcmp(Brush->GetTexture()->GetMipData().GetData(), Pixels, sizeof(Pixels)), 0);
  // The single UpdateResource call accounts for version 1; making the brush doesn't add another.
  EXPECT_EQ(Brush->GetTexture()->GetResourceVersion(), 1u);

  // An image shows it at the brush's size while its holder keeps it.
  TSharedRef<SImage> Image = SNew(SImage).Image(Brush.Get());
  EXPECT_EQ(Image->GetImage(), Brush.Get());
  // The desired size is computed by the prepass, so it has to run before the size is read.
  Image->SlatePrepass();
  EXPECT_EQ(Image->GetDesiredSize(), FVector2D(3.0f, 2.0f));

  // Replaced: the old brush and its texture go.
  TSharedPtr<FSlateDynamicImageBrush> Next = MakeShareable(new FSlateDynamicImageBrush(
    UTexture2D::CreateTransient(1, 1), FVector2D(1.0f, 1.0f), FName(TEXT("NetworkImage"))));
  // Has to come before Brush.Reset(), or the image would be left with a pointer to a freed brush.
  Image->SetImage(Next.Get());
  Brush.Reset();
  EXPECT_FALSE(Weak.IsValid(true));
  EXPECT_NE(Next->GetTexture(), nullptr);
}

TEST_F(FSlateDynamicImageBrushTest, ATextureDestroyedBeforeItsBrushIsLeftAlone)
{
  UTexture2D* Texture = UTexture2D::CreateTransient(2, 2);
  auto Brush = std::make_unique<FSlateDynamicImageBrush>(Texture, FVector2D(2.0f, 2.0f), FName(TEXT("NetworkImage")));
  // The reverse order of destruction. The brush must notice that its texture has gone and report
  // null, so that releasing it doesn't destroy the texture a second time.
  DestroyObject(Texture);
  EXPECT_EQ(Brush->GetTexture(), nullptr);
  Brush.reset();
  // A brush without a texture at all.
  FSlateDynamicImageBrush Empty(nullptr, FVector2D(1.0f, 1.0f), FName(TEXT("NetworkImage")));
  EXPECT_EQ(Empty.GetTexture(), nullptr);
}
