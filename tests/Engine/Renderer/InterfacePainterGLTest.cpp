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
#include <vector>

using namespace RendererTest;

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;
const FLinearColor Sky(0.0f, 0.0f, 0.0f);
const FSlateRect Everything(0.0f, 0.0f, 10000.0f, 10000.0f);

// The ink of a picture: the bounding box of pixels brighter than the black sky (by more than Level
// on average; zero counts the faintest edge of a glyph).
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

FInk FindInk(const FPicture& Picture, int32 Level = 40)
{
  FInk Ink;
  for (int32 Y = 0; Y < Picture.Height; ++Y)
  {
    for (int32 X = 0; X < Picture.Width; ++X)
    {
      const FColor& C = Picture.At(X, Y);
      if (C.R + C.G + C.B > 3 * Level)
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

  // The elements painted one at a time, each over the picture the one before left, in the
  // order the painter owes them (layer, then recording): what a frame of batches must equal.
  FPicture PaintOneByOne(const FSlateWindowElementList& List, FIntPoint Size = FIntPoint(Width, Height))
  {
    std::vector<const FSlateDrawElement*> Sorted;
    for (const FSlateDrawElement& Element : List.GetDrawElements())
    {
      Sorted.push_back(&Element);
    }
    std::stable_sort(Sorted.begin(), Sorted.end(),
                     [](const FSlateDrawElement* A, const FSlateDrawElement* B) { return A->GetLayer() < B->GetLayer(); });
    FPicture Picture;
    FRenderer* Renderer = GetRenderer();
    if (!Renderer || !Renderer->DrawScene(MakeScene(Sky), MakeCamera(Size.X / 2, Size.Y / 2)))
    {
      return Picture;
    }
    for (const FSlateDrawElement* Element : Sorted)
    {
      TArray<FSlateDrawElement> One;
      One.Add(*Element);
      if (!Renderer->DrawInterface(One, Size, FVector2D(0.0f, 0.0f), Fonts))
      {
        return Picture;
      }
    }
    if (Renderer->ReadPixels(Picture.Pixels))
    {
      Picture.Width = Renderer->GetSize().X;
      Picture.Height = Renderer->GetSize().Y;
    }
    return Picture;
  }

  // Paints the list batched and one element at a time and expects the same pixels; gives the
  // batched frame's draw calls.
  int32 ExpectBatchedEqualsOneByOne(const FSlateWindowElementList& List)
  {
    const FPicture Batched = Paint(List);
    const int32 Draws = GetRenderer()->GetInterfaceDrawCount();
    const FPicture OneByOne = PaintOneByOne(List);
    EXPECT_EQ(Batched.Width, Width);
    EXPECT_EQ(OneByOne.Width, Width);
    int32 Different = 0;
    for (int32 Index = 0; Index < Batched.Pixels.Num() && Index < OneByOne.Pixels.Num(); ++Index)
    {
      if (Batched.Pixels[Index] != OneByOne.Pixels[Index] && Different++ < 5)
      {
        ADD_FAILURE() << "pixel " << Index % Width << "," << Index / Width << ": " << Batched.Pixels[Index] << " batched, "
                      << OneByOne.Pixels[Index] << " one by one";
      }
    }
    EXPECT_EQ(Different, 0);
    return Draws;
  }

  // A picture file in the content folder, its colours a function of the column and row.
  template <typename FunctionType>
  void WritePattern(const std::string& Name, int32 Side, FunctionType&& ColorAt)
  {
    TArray<uint8> Raw;
    for (int32 Index = 0; Index < Side * Side; ++Index)
    {
      const FColor Color = ColorAt(Index % Side, Index / Side);
      Raw.Append({Color.R, Color.G, Color.B, Color.A});
    }
    IImageWrapperPtr Png = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
    ASSERT_TRUE(Png->SetRaw(Raw.GetData(), Raw.Num(), Side, Side, ERGBFormat::RGBA, 8));
    const TArray<uint8>& Bytes = Png->GetCompressed();
    Temp.WriteBytes("Content/" + Name, std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num()));
  }

  // A picture file of one colour in the content folder.
  void WriteImage(const std::string& Name, int32 Side, const FColor& Color)
  {
    WritePattern(Name, Side, [&Color](int32, int32) { return Color; });
  }

  static FSlateBrush ImageBrush(const TCHAR* Resource, ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image)
  {
    FSlateBrush Brush;
    Brush.DrawAs = DrawAs;
    Brush.ResourceName = Resource;
    return Brush;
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
    // The box is [20, 20 + width) across and [30, 30 + height) down.
    EXPECT_LT(Inks[Index].Right, 20 + static_cast<int32>(Sizes[Index].X));
    EXPECT_LT(Inks[Index].Bottom, 30 + static_cast<int32>(Sizes[Index].Y));
    // Wide characters' ink spans nearly their whole advance.
    EXPECT_GE(Inks[Index].InkWidth(), Sizes[Index].X * 0.85f);
    EXPECT_GE(Inks[Index].InkHeight(), Sizes[Index].Y * 0.6f);
  }
  EXPECT_NEAR(Sizes[1].X / Sizes[0].X, 2.0f, 0.1f);
  EXPECT_NEAR(Sizes[1].Y / Sizes[0].Y, 2.0f, 0.15f);
  EXPECT_NEAR(static_cast<float>(Inks[1].InkWidth()) / Inks[0].InkWidth(), 2.0f, 0.15f);
}

// A label clipped to the box it measured (as a text block in an auto-sized box is) loses no ink,
// wherever the layout puts it: the last glyph shows whole, a glyph reaching past its advance or
// below the line included.
TEST_F(InterfacePainterGLTest, ALabelClippedToItsMeasuredBoxShowsWhole)
{
  struct FCase
  {
    const char* Text;
    int32 Size;
  };
  const FCase Cases[] = {
    {"材质/场景编辑器", 14}, {"固有色饱和度", 9}, {"Normal强度", 9}, {"100%", 14}, {"47%", 14},
    // A last glyph whose ink reaches past its advance, ink left of the first pen, descenders.
    {"Wf", 24},              {"y.", 10},         {"gjpqy", 14},     {"jump", 20}, {"两行\nfy", 12},
  };
  for (const FCase& Case : Cases)
  {
    for (const FVector2D& Position : {FVector2D(20.0f, 30.0f), FVector2D(20.5f, 40.25f), FVector2D(20.7f, 50.6f)})
    {
      SCOPED_TRACE(std::string(Case.Text) + " at " + std::to_string(Case.Size) + ", left " + std::to_string(Position.X));
      const FString Label = FromUtf8(Case.Text);
      const FSlateFontInfo Font(NAME_None, Case.Size);
      const FVector2D Size = Fonts.Measure(Label, Font);
      FSlateWindowElementList Whole;
      FSlateDrawElement::MakeText(Whole, 0, FPaintGeometry(Position, Size), Label, Font, Everything);
      FSlateWindowElementList Clipped;
      FSlateDrawElement::MakeText(Clipped, 0, FPaintGeometry(Position, Size), Label, Font,
                                  FSlateRect::FromPointAndExtent(Position, Size));
      const FInk WholeInk = FindInk(Paint(Whole), 0);
      ASSERT_GT(WholeInk.Count, 0);
      EXPECT_EQ(FindInk(Paint(Clipped), 0).Count, WholeInk.Count);
      // And it stays tight: no more room round the ink than the glyphs' side bearings.
      EXPECT_LE(Size.X, WholeInk.InkWidth() + FSlateFontService::PixelSizeOf(Case.Size) / 3);
    }
  }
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

// A frame's elements are drawn in a few batches, yet every pixel is what painting them one at a
// time gives: brushes of two images with margins and tint, overlapping on one layer in turns,
// plain and disabled boxes, a gradient, lines, clipped texts, a missing glyph's box, layers
// recorded out of order.
TEST_F(InterfacePainterGLTest, ABatchedFrameEqualsPaintingElementByElement)
{
  WritePattern("Images/Checker.png", 16, [](int32 X, int32 Y) { return (X / 4 + Y / 4) % 2 ? FColor(250, 200, 30, 255) : FColor(20, 90, 220, 160); });
  WriteImage("Images/Green.png", 8, FColor(0, 255, 0, 255));
  const FSlateBrush Checker = ImageBrush(TEXT("Images/Checker.png"));
  const FSlateBrush Green = ImageBrush(TEXT("Images/Green.png"));
  FSlateBrush Border = ImageBrush(TEXT("Images/Checker.png"), ESlateBrushDrawType::Border);
  Border.Margin = FMargin(0.25f);
  FSlateBrush Box = ImageBrush(TEXT("Images/Checker.png"), ESlateBrushDrawType::Box);
  Box.Margin = FMargin(0.5f, 0.25f);
  Box.ImageSize = FVector2D(24.0f, 24.0f);
  FSlateBrush Plain;
  Plain.DrawAs = ESlateBrushDrawType::Box;

  FSlateWindowElementList List;
  FSlateDrawElement::MakeGradient(List, 0, FPaintGeometry(FVector2D(0.0f, 0.0f), FVector2D(Width, Height)),
                                  {FSlateGradientStop(FVector2D(0, 0), FLinearColor(0.1f, 0.2f, 0.5f)),
                                   FSlateGradientStop(FVector2D(0, Height), FLinearColor(0.5f, 0.1f, 0.1f))},
                                  Orient_Horizontal, Everything);
  for (int32 Index = 0; Index < 12; ++Index)
  {
    const FVector2D At(8.0f + (Index % 6) * 52.0f, 10.0f + (Index / 6) * 60.0f);
    // Recorded top layer first: layers, not the recording, order them.
    FSlateDrawElement::MakeText(List, 3, FPaintGeometry(At + FVector2D(2.0f, 26.0f), FVector2D(48.0f, 16.0f)), FromUtf8("设置"),
                                FSlateFontInfo(NAME_None, 13), Everything, ESlateDrawEffect::None, FLinearColor(1.0f, 1.0f, 1.0f, 0.9f));
    FSlateDrawElement::MakeBox(List, 1, FPaintGeometry(At, FVector2D(48.0f, 48.0f)), &Plain, Everything, ESlateDrawEffect::None,
                               FLinearColor(0.0f, 0.0f, 0.0f, 0.5f));
    FSlateDrawElement::MakeBox(List, 2, FPaintGeometry(At + FVector2D(4.0f, 4.0f), FVector2D(40.0f, 30.0f)),
                               Index % 2 ? &Checker : &Green, Everything, Index % 3 ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect,
                               FLinearColor(1.0f, 1.0f, 1.0f, Index % 4 ? 1.0f : 0.6f));
  }
  // One layer, overlapping in turns: green, checker, green, checker.
  for (int32 Index = 0; Index < 4; ++Index)
  {
    FSlateDrawElement::MakeBox(List, 4, FPaintGeometry(FVector2D(20.0f + Index * 14.0f, 130.0f), FVector2D(30.0f, 30.0f)),
                               Index % 2 ? &Checker : &Green, Everything, ESlateDrawEffect::None, FLinearColor(1.0f, 1.0f, 1.0f, 0.7f));
  }
  FSlateDrawElement::MakeBox(List, 4, FPaintGeometry(FVector2D(100.0f, 120.0f), FVector2D(90.0f, 50.0f)), &Border, Everything,
                             ESlateDrawEffect::None, FLinearColor(0.8f, 1.0f, 0.8f, 0.8f));
  FSlateDrawElement::MakeBox(List, 4, FPaintGeometry(FVector2D(200.0f, 118.0f), FVector2D(70.0f, 56.0f)), &Box, Everything);
  FSlateDrawElement::MakeLines(List, 4, FPaintGeometry(FVector2D(0.0f, 0.0f), FVector2D(Width, Height)),
                               {FVector2D(5.0f, 175.0f), FVector2D(315.0f, 112.0f), FVector2D(250.0f, 5.0f)}, Everything,
                               ESlateDrawEffect::None, FLinearColor(1.0f, 0.3f, 0.3f), true, 3.0f);
  // Clipped: a text cut at its middle, a box at its left half, over the lines.
  FSlateDrawElement::MakeText(List, 5, FPaintGeometry(FVector2D(110.0f, 135.0f), FVector2D(80.0f, 20.0f)), FromUtf8("导出全景"),
                              FSlateFontInfo(NAME_None, 16), FSlateRect(110.0f, 130.0f, 150.0f, 160.0f));
  FSlateDrawElement::MakeBox(List, 5, FPaintGeometry(FVector2D(280.0f, 100.0f), FVector2D(30.0f, 70.0f)), &Plain,
                             FSlateRect(280.0f, 100.0f, 295.0f, 170.0f), ESlateDrawEffect::None, FLinearColor(0.2f, 0.9f, 0.9f, 0.5f));
  FSlateDrawElement::MakeText(List, 5, FPaintGeometry(FVector2D(210.0f, 150.0f), FVector2D(40.0f, 24.0f)), FString(1, u"\uE123"),
                              FSlateFontInfo(NAME_None, 20), Everything);

  const int32 Draws = ExpectBatchedEqualsOneByOne(List);
  EXPECT_LE(Draws, 16) << "of " << List.GetDrawElements().Num() << " elements";
}

// Opaque and translucent elements stacked in turns, as a HUD's panels, rows, labels and icons
// are: translucent panels overlapping, opaque rows with opaque stripes on them, translucent labels on the rows,
// opaque icons over the labels' ends, translucent highlights over the icons, and an opaque panel
// over part of it all, on one layer and across layers; again with the glyph atlas starting over
// in the middle of the frame. Every pixel is what painting them one at a time gives.
TEST_F(InterfacePainterGLTest, OpaqueAndTranslucentElementsInTurnsEqualPaintingElementByElement)
{
  WriteImage("Images/Icon.png", 8, FColor(240, 180, 20, 255));
  WritePattern("Images/Glass.png", 8, [](int32 X, int32) { return FColor(200, 220, 255, static_cast<uint8>(60 + X * 20)); });
  const FSlateBrush Icon = ImageBrush(TEXT("Images/Icon.png"));
  const FSlateBrush Glass = ImageBrush(TEXT("Images/Glass.png"));
  FSlateBrush Plain;
  Plain.DrawAs = ESlateBrushDrawType::Box;
  const FSlateFontInfo Label(NAME_None, 11);
  for (const bool bAtlasStartsOver : {false, true})
  {
    SCOPED_TRACE(bAtlasStartsOver ? "the atlas starts over mid-frame" : "one atlas");
    FSlateWindowElementList List;
    for (int32 Panel = 0; Panel < 3; ++Panel)
    {
      const int32 Layer = Panel == 2 ? 0 : Panel;
      const FVector2D At(10.0f + Panel * 90.0f, 8.0f + Panel * 12.0f);
      FSlateDrawElement::MakeBox(List, Layer, FPaintGeometry(At, FVector2D(130.0f, 140.0f)), Panel % 2 ? &Glass : &Plain, Everything,
                                 ESlateDrawEffect::None, FLinearColor(0.1f, 0.2f, 0.3f, 0.6f));
      for (int32 Row = 0; Row < 5; ++Row)
      {
        const FVector2D RowAt = At + FVector2D(6.0f, 8.0f + Row * 26.0f);
        FSlateDrawElement::MakeBox(List, Layer, FPaintGeometry(RowAt, FVector2D(118.0f, 22.0f)), &Plain, Everything,
                                   ESlateDrawEffect::None, FLinearColor(0.2f, 0.25f, 0.3f));
        // A selection stripe on the row, drawn in the row's call.
        FSlateDrawElement::MakeBox(List, Layer, FPaintGeometry(RowAt + FVector2D(0.0f, 16.0f), FVector2D(118.0f, 6.0f)), &Plain, Everything,
                                   ESlateDrawEffect::None, FLinearColor(0.1f, 0.6f, 0.9f));
        FSlateDrawElement::MakeText(List, Layer, FPaintGeometry(RowAt + FVector2D(4.0f, 3.0f), FVector2D(90.0f, 16.0f)),
                                    FromUtf8("材质参数"), Label, Everything, ESlateDrawEffect::None, FLinearColor(1.0f, 1.0f, 1.0f, 0.85f));
        FSlateDrawElement::MakeBox(List, Layer, FPaintGeometry(RowAt + FVector2D(40.0f + Row * 6.0f, 2.0f), FVector2D(18.0f, 18.0f)), &Icon,
                                   Everything, Row == 3 ? ESlateDrawEffect::DisabledEffect : ESlateDrawEffect::None);
        FSlateDrawElement::MakeBox(List, Layer, FPaintGeometry(RowAt + FVector2D(50.0f, 6.0f), FVector2D(40.0f, 10.0f)), &Glass, Everything);
      }
      if (bAtlasStartsOver && Panel == 1)
      {
        // Large glyphs, clipped to a corner, fill the atlas before the last panel is drawn.
        FSlateDrawElement::MakeText(List, Layer, FPaintGeometry(At, FVector2D(3000.0f, 150.0f)),
                                    FromUtf8("的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心多天而能好都然"),
                                    FSlateFontInfo(NAME_None, 120), FSlateRect(At.X, At.Y, At.X + 40.0f, At.Y + 30.0f));
      }
    }
    FSlateDrawElement::MakeBox(List, 2, FPaintGeometry(FVector2D(60.0f, 90.0f), FVector2D(150.0f, 60.0f)), &Plain, Everything,
                               ESlateDrawEffect::None, FLinearColor(0.4f, 0.1f, 0.1f));
    FSlateDrawElement::MakeText(List, 2, FPaintGeometry(FVector2D(70.0f, 100.0f), FVector2D(120.0f, 20.0f)), FromUtf8("保存成功"), Label,
                                Everything);
    ExpectBatchedEqualsOneByOne(List);
  }
}

// Many buttons of one image with their labels, recorded image, label, image, label on one
// layer, take a draw call for the images and one for the labels; both show.
TEST_F(InterfacePainterGLTest, ManyElementsOfOneImageTakeAFewDrawCalls)
{
  WriteImage("Images/Button.png", 8, FColor(0, 255, 0, 255));
  const FSlateBrush Button = ImageBrush(TEXT("Images/Button.png"));
  FSlateBrush Plain;
  Plain.DrawAs = ESlateBrushDrawType::Box;
  FSlateWindowElementList List;
  FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(0.0f, 0.0f), FVector2D(Width, Height)), &Plain, Everything,
                             ESlateDrawEffect::None, FLinearColor(0.0f, 0.0f, 0.2f, 0.5f));
  for (int32 Index = 0; Index < 60; ++Index)
  {
    const FVector2D At(4.0f + (Index % 10) * 31.0f, 4.0f + (Index / 10) * 29.0f);
    FSlateDrawElement::MakeBox(List, 1, FPaintGeometry(At, FVector2D(28.0f, 12.0f)), &Button, Everything);
    FSlateDrawElement::MakeText(List, 1, FPaintGeometry(At + FVector2D(0.0f, 13.0f), FVector2D(28.0f, 14.0f)), FromUtf8("音乐"),
                                FSlateFontInfo(NAME_None, 10), Everything);
  }
  const FPicture Picture = Paint(List);
  ASSERT_EQ(Picture.Width, Width);
  EXPECT_EQ(GetRenderer()->GetInterfaceDrawCount(), 3);
  EXPECT_TRUE(IsMostly(Picture.At(4 + 9 * 31 + 14, 4 + 5 * 29 + 6), 'G')) << "the last button";
  int32 Glyph = 0;
  for (int32 Y = 4 + 5 * 29 + 13; Y < 4 + 5 * 29 + 27; ++Y)
  {
    for (int32 X = 4 + 9 * 31; X < 4 + 9 * 31 + 28; ++X)
    {
      Glyph += Picture.At(X, Y).R > 200 ? 1 : 0;
    }
  }
  EXPECT_GT(Glyph, 10) << "the last label's ink";
}

// Painter's order across images and the glyph atlas: a red brush over a white text over a blue
// brush; a second blue brush recorded after the red one covers it where they meet, and a second
// text over that blue shows, though each could have joined an earlier draw of its kind.
TEST_F(InterfacePainterGLTest, PaintersOrderIsKeptAcrossTextures)
{
  WriteImage("Images/Blue.png", 8, FColor(0, 0, 255, 255));
  WriteImage("Images/Red.png", 8, FColor(255, 0, 0, 255));
  const FSlateBrush Blue = ImageBrush(TEXT("Images/Blue.png"));
  const FSlateBrush Red = ImageBrush(TEXT("Images/Red.png"));
  const FSlateFontInfo Font(NAME_None, 24);
  FSlateWindowElementList List;
  FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(20.0f, 20.0f), FVector2D(160.0f, 80.0f)), &Blue, Everything);
  FSlateDrawElement::MakeText(List, 0, FPaintGeometry(FVector2D(30.0f, 40.0f), FVector2D(120.0f, 30.0f)), FromUtf8("设置面板"), Font,
                              Everything);
  FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(100.0f, 30.0f), FVector2D(60.0f, 60.0f)), &Red, Everything);
  FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(140.0f, 60.0f), FVector2D(100.0f, 80.0f)), &Blue, Everything);
  FSlateDrawElement::MakeText(List, 0, FPaintGeometry(FVector2D(150.0f, 100.0f), FVector2D(60.0f, 30.0f)), FromUtf8("帮助"), Font,
                              Everything);
  const FPicture Picture = Paint(List);
  ASSERT_EQ(Picture.Width, Width);

  auto WhiteIn = [&Picture](int32 Left, int32 Top, int32 Right, int32 Bottom) {
    int32 Count = 0;
    for (int32 Y = Top; Y < Bottom; ++Y)
    {
      for (int32 X = Left; X < Right; ++X)
      {
        const FColor& C = Picture.At(X, Y);
        Count += C.R > 200 && C.G > 200 && C.B > 200 ? 1 : 0;
      }
    }
    return Count;
  };
  EXPECT_TRUE(IsMostly(Picture.At(25, 25), 'B')) << Picture.At(25, 25);
  EXPECT_GT(WhiteIn(30, 40, 100, 75), 30) << "the text over the first blue brush";
  EXPECT_EQ(WhiteIn(100, 30, 140, 60), 0) << "the red brush over the text";
  EXPECT_TRUE(IsMostly(Picture.At(120, 50), 'R')) << Picture.At(120, 50);
  EXPECT_TRUE(IsMostly(Picture.At(150, 70), 'B')) << "the second blue brush over the red one: " << Picture.At(150, 70);
  EXPECT_TRUE(IsMostly(Picture.At(145, 40), 'R')) << Picture.At(145, 40);
  EXPECT_GT(WhiteIn(150, 100, 210, 135), 30) << "the second text over the second blue brush";
}

// Over a red backdrop: what is opaque covers it with its own colour, what is translucent (by its
// tint, its image's alpha or a gradient stop) lets it through.
TEST_F(InterfacePainterGLTest, TranslucentElementsBlendAndOpaqueOnesCover)
{
  WriteImage("Images/Opaque.png", 8, FColor(0, 0, 255, 255));
  WriteImage("Images/Half.png", 8, FColor(0, 0, 255, 128));
  FSlateBrush Plain;
  Plain.DrawAs = ESlateBrushDrawType::Box;
  const FSlateBrush Opaque = ImageBrush(TEXT("Images/Opaque.png"));
  const FSlateBrush Half = ImageBrush(TEXT("Images/Half.png"));
  struct FCase
  {
    const char* Name;
    const FSlateBrush* Brush;
    FLinearColor Tint;
    bool bBlends;
  };
  const FCase Cases[] = {
    {"opaque tint", &Plain, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f), false},
    {"translucent tint", &Plain, FLinearColor(0.0f, 0.0f, 1.0f, 0.5f), true},
    {"opaque image", &Opaque, FLinearColor::White, false},
    {"translucent image", &Half, FLinearColor::White, true},
    {"gradient", nullptr, FLinearColor(0.0f, 0.0f, 1.0f, 0.5f), true},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    FSlateWindowElementList List;
    FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(0.0f, 0.0f), FVector2D(Width, Height)), &Plain, Everything,
                               ESlateDrawEffect::None, FLinearColor(1.0f, 0.0f, 0.0f));
    const FPaintGeometry Over(FVector2D(40.0f, 40.0f), FVector2D(80.0f, 60.0f));
    if (Case.Brush)
    {
      FSlateDrawElement::MakeBox(List, 1, Over, Case.Brush, Everything, ESlateDrawEffect::None, Case.Tint);
    }
    else
    {
      FSlateDrawElement::MakeGradient(List, 1, Over, {FSlateGradientStop(FVector2D(0, 0), FLinearColor(0.0f, 0.0f, 1.0f)),
                                                      FSlateGradientStop(FVector2D(80, 0), Case.Tint)},
                                      Orient_Vertical, Everything);
    }
    const FPicture Picture = Paint(List);
    ASSERT_EQ(Picture.Width, Width);
    const FColor Inside = Picture.At(115, 70);
    if (Case.bBlends)
    {
      EXPECT_GT(Inside.R, 60) << Inside;
      EXPECT_GT(Inside.B, 60) << Inside;
    }
    else
    {
      EXPECT_EQ(Inside, FColor(0, 0, 255, 255));
    }
    EXPECT_EQ(Picture.At(20, 20), FColor(255, 0, 0, 255));
  }
}

// More large glyphs than the atlas holds, in one text: the atlas starts again in the middle of
// the frame, and every character painted before that still shows its ink.
TEST_F(InterfacePainterGLTest, ATextLargerThanTheGlyphAtlasPaintsEveryCharacter)
{
  const char* const Rows[] = {"的一是不了人我在有他", "这中大来上国个到说们", "为子和你地出道也时年", "得就那要下以生会自着",
                              "去之过家学对可她里后", "小么心多天而能好都然", "没日于起还发成事只作", "当想看文无开手十用主"};
  std::string Text;
  for (const char* Row : Rows)
  {
    Text += Text.empty() ? Row : std::string("\n") + Row;
  }
  const FSlateFontInfo Font(NAME_None, 120);
  const FVector2D Size = Fonts.Measure(FromUtf8(Text), Font);
  const FIntPoint Picture(static_cast<int32>(Size.X) + 40, static_cast<int32>(Size.Y) + 40);
  FSlateWindowElementList List;
  FSlateDrawElement::MakeText(List, 0, FPaintGeometry(FVector2D(20.0f, 20.0f), Size), FromUtf8(Text), Font, Everything);
  const FPicture Painted = Paint(List, Picture);
  ASSERT_EQ(Painted.Width, Picture.X);
  const float CellWidth = Size.X / 10.0f;
  const float CellHeight = Size.Y / 8.0f;
  for (int32 Row = 0; Row < 8; ++Row)
  {
    for (int32 Column = 0; Column < 10; ++Column)
    {
      int32 Ink = 0;
      for (int32 Y = 20 + static_cast<int32>(Row * CellHeight); Y < 20 + static_cast<int32>((Row + 1) * CellHeight); ++Y)
      {
        for (int32 X = 20 + static_cast<int32>(Column * CellWidth); X < 20 + static_cast<int32>((Column + 1) * CellWidth); ++X)
        {
          Ink += Painted.At(X, Y).R > 200 ? 1 : 0;
        }
      }
      EXPECT_GT(Ink, 300) << "row " << Row << ", column " << Column;
    }
  }
}
