// The interface painter on the real renderer (llvmpipe): element lists drawn over a picture of
// the world and read back; texts in the system's CJK font, measured with the metrics they are
// painted with.
#include "RendererTestHelpers.h"
#include "SlateFontService.h"

#include "../Core/CoreTestSupport.h"
#include "Rendering/DrawElements.h"
#include "Misc/Paths.h"
#include "LogCapture.h"

#include <algorithm>

using namespace RendererTest;

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;
const FLinearColor Sky(0.0f, 0.0f, 0.0f);
const FSlateRect Everything(0.0f, 0.0f, 10000.0f, 10000.0f);

// The ink of a picture: the bounding box of pixels brighter than the black sky.
struct FInk
{
  int32 Left = INT32_MAX;
  int32 Top = INT32_MAX;
  int32 Right = -1;
  int32 Bottom = -1;
  int32 Count = 0;
  int32 InkWidth() const { return Right - Left + 1; }
  int32 InkHeight() const { return Bottom - Top + 1; }
};

FInk FindInk(const FPicture& Picture)
{
  FInk Ink;
  for (int32 Y = 0; Y < Picture.Height; ++Y)
  {
    for (int32 X = 0; X < Picture.Width; ++X)
    {
      const FColor& C = Picture.At(X, Y);
      if (C.R + C.G + C.B > 3 * 40)
      {
        Ink.Left = std::min(Ink.Left, X);
        Ink.Top = std::min(Ink.Top, Y);
        Ink.Right = std::max(Ink.Right, X);
        Ink.Bottom = std::max(Ink.Bottom, Y);
        ++Ink.Count;
      }
    }
  }
  return Ink;
}

class InterfacePainterGLTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Fonts.IsAvailable()) << "the CJK font " << FSlateFontService::DefaultFontFile() << " is not installed";
    FPaths::SetGameContentDir(Temp.Path("Content/"));
  }

  void TearDown() override { FPaths::SetGameContentDir(FString()); }

  // The elements painted over a black world picture of Width x Height.
  FPicture Paint(const FSlateWindowElementList& List, FIntPoint Size = FIntPoint(Width, Height))
  {
    FPicture Picture;
    FRenderer* Renderer = GetRenderer();
    if (Renderer && Renderer->DrawScene(MakeScene(Sky), MakeCamera(Size.X / 2, Size.Y / 2)) &&
        Renderer->DrawInterface(List.GetDrawElements(), Size, FVector2D(0.0f, 0.0f), Fonts) && Renderer->ReadPixels(Picture.Pixels))
    {
      Picture.Width = Renderer->GetSize().X;
      Picture.Height = Renderer->GetSize().Y;
    }
    return Picture;
  }

  // A picture file of one colour in the content folder.
  void WriteImage(const std::string& Name, int32 Side, const FColor& Color)
  {
    TArray<uint8> Raw;
    for (int32 Index = 0; Index < Side * Side; ++Index)
    {
      Raw.Append({Color.R, Color.G, Color.B, Color.A});
    }
    IImageWrapperPtr Png = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
    ASSERT_TRUE(Png->SetRaw(Raw.GetData(), Raw.Num(), Side, Side, ERGBFormat::RGBA, 8));
    const TArray<uint8>& Bytes = Png->GetCompressed();
    Temp.WriteBytes("Content/" + Name, std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num()));
  }

  FScopedTempDir Temp;
  FSlateFontService Fonts;
};
}  // namespace

// A Chinese label's measure is the box its glyphs are painted in: the ink fills it across and
// stays inside it; a font twice the size measures and paints twice as large.
TEST_F(InterfacePainterGLTest, AChineseLabelPaintsWithinItsMeasuredSize)
{
  const FString Label = FromUtf8("设置面板");
  FVector2D Sizes[2];
  FInk Inks[2];
  const int32 FontSizes[2] = {12, 24};
  for (int32 Index = 0; Index < 2; ++Index)
  {
    SCOPED_TRACE(FontSizes[Index]);
    const FSlateFontInfo Font(NAME_None, FontSizes[Index]);
    Sizes[Index] = Fonts.Measure(Label, Font);
    FSlateWindowElementList List;
    FSlateDrawElement::MakeText(List, 0, FPaintGeometry(FVector2D(20.0f, 30.0f), Sizes[Index]), Label, Font, Everything);
    Inks[Index] = FindInk(Paint(List));
    ASSERT_GT(Inks[Index].Count, 0);
    EXPECT_GE(Inks[Index].Left, 20);
    EXPECT_GE(Inks[Index].Top, 30);
    EXPECT_LE(Inks[Index].Right, 20 + static_cast<int32>(Sizes[Index].X));
    EXPECT_LE(Inks[Index].Bottom, 30 + static_cast<int32>(Sizes[Index].Y));
    // Wide characters' ink spans nearly their whole advance.
    EXPECT_GE(Inks[Index].InkWidth(), Sizes[Index].X * 0.85f);
    EXPECT_GE(Inks[Index].InkHeight(), Sizes[Index].Y * 0.6f);
  }
  EXPECT_NEAR(Sizes[1].X / Sizes[0].X, 2.0f, 0.1f);
  EXPECT_NEAR(Sizes[1].Y / Sizes[0].Y, 2.0f, 0.15f);
  EXPECT_NEAR(static_cast<float>(Inks[1].InkWidth()) / Inks[0].InkWidth(), 2.0f, 0.15f);
}

// A run measured again (or painted after being measured) is not shaped again; another size is.
TEST_F(InterfacePainterGLTest, MeasuringARunAgainShapesNothing)
{
  const FString Label = FromUtf8("打开文件");
  const FSlateFontInfo Font(NAME_None, 16);
  const int32 Before = Fonts.GetShapeCount();
  const FVector2D First = Fonts.Measure(Label, Font);
  EXPECT_EQ(Fonts.GetShapeCount(), Before + 1);
  EXPECT_EQ(Fonts.Measure(Label, Font), First);
  FSlateWindowElementList List;
  FSlateDrawElement::MakeText(List, 0, FPaintGeometry(FVector2D(0.0f, 0.0f), First), Label, Font, Everything);
  Paint(List);
  EXPECT_EQ(Fonts.GetShapeCount(), Before + 1);
  Fonts.Measure(Label, FSlateFontInfo(NAME_None, 17));
  EXPECT_EQ(Fonts.GetShapeCount(), Before + 2);
}

// A font that does not load falls back to the default one; a character no glyph exists for
// is painted as a replacement box instead of nothing. The style asset's typeface name "Regular"
// is the default font itself, with no warning.
TEST_F(InterfacePainterGLTest, AMissingFontFallsBackAndAMissingGlyphIsABox)
{
  const FString Label = FromUtf8("路径");
  {
    FLogCapture Log;
    EXPECT_EQ(Fonts.Measure(Label, FSlateFontInfo("Regular", 20)), Fonts.Measure(Label, FSlateFontInfo(NAME_None, 20)));
    EXPECT_FALSE(Log.Contains("does not load"));
  }
  EXPECT_EQ(Fonts.Measure(Label, FSlateFontInfo("Fonts/NoSuchFont", 20)), Fonts.Measure(Label, FSlateFontInfo(NAME_None, 20)));
  Temp.WriteBytes("Content/Fonts/Broken.ttf", "not a font");
  EXPECT_EQ(Fonts.Measure(Label, FSlateFontInfo("Broken", 20)), Fonts.Measure(Label, FSlateFontInfo(NAME_None, 20)));

  // A character from the private use area: no font has it.
  const FString Missing(1, u"\uE123");
  const FSlateFontInfo Font(NAME_None, 24);
  const FVector2D Size = Fonts.Measure(Missing, Font);
  FSlateWindowElementList List;
  FSlateDrawElement::MakeText(List, 0, FPaintGeometry(FVector2D(50.0f, 50.0f), Size), Missing, Font, Everything);
  const FInk Ink = FindInk(Paint(List));
  ASSERT_GT(Ink.Count, 0);
  EXPECT_GE(Ink.InkWidth(), 10);
  EXPECT_GE(Ink.InkHeight(), 10);
  // An outline: its middle stays clear.
  const FPicture Picture = Paint(List);
  EXPECT_LT(Picture.At((Ink.Left + Ink.Right) / 2, (Ink.Top + Ink.Bottom) / 2).R, 40);
}

// Brushes: an image file tinted, the tint alone without a resource; a higher layer covers a lower
// one whatever the recording order; clipping cuts an element at its rectangle.
TEST_F(InterfacePainterGLTest, BoxesDrawTheirImagesInLayerOrderAndClipped)
{
  WriteImage("Images/Button.png", 8, FColor(0, 255, 0, 255));
  FSlateBrush Image;
  Image.DrawAs = ESlateBrushDrawType::Image;
  Image.ResourceName = TEXT("Images/Button.png");
  FSlateBrush Plain;
  Plain.DrawAs = ESlateBrushDrawType::Box;
  FSlateWindowElementList List;
  // Recorded first, on the higher layer: it covers the red box where they overlap.
  FSlateDrawElement::MakeBox(List, 2, FPaintGeometry(FVector2D(40.0f, 40.0f), FVector2D(60.0f, 40.0f)), &Image, Everything);
  FSlateDrawElement::MakeBox(List, 1, FPaintGeometry(FVector2D(10.0f, 10.0f), FVector2D(60.0f, 60.0f)), &Plain, Everything,
                             ESlateDrawEffect::None, FLinearColor(1.0f, 0.0f, 0.0f));
  // Clipped to its left half.
  FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(200.0f, 100.0f), FVector2D(80.0f, 40.0f)), &Plain,
                             FSlateRect(200.0f, 100.0f, 240.0f, 140.0f), ESlateDrawEffect::None, FLinearColor(0.0f, 0.0f, 1.0f));
  const FPicture Picture = Paint(List);
  ASSERT_EQ(Picture.Width, Width);
  EXPECT_TRUE(IsMostly(Picture.At(20, 20), 'R')) << Picture.At(20, 20);
  EXPECT_TRUE(IsMostly(Picture.At(60, 60), 'G')) << Picture.At(60, 60);
  EXPECT_TRUE(IsMostly(Picture.At(90, 70), 'G')) << Picture.At(90, 70);
  EXPECT_TRUE(IsMostly(Picture.At(220, 120), 'B')) << Picture.At(220, 120);
  EXPECT_LT(Picture.At(260, 120).B, 40) << Picture.At(260, 120);
}
