// What painting records: the layers of stacked widgets, the clipping of children, tints passed down,
// and the disabled effect.
#include "../SlateCore/SlateProbe.h"
#include "../SlateCore/SlateTestPrinters.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
/** Paints its brush beyond its own rectangle: 50 out on every side, 300 across. */
class SOverflowPainter : public SLeafWidget
{
public:
  // The brush is null unless given, and a null brush makes MakeBox record nothing.
  SLATE_BEGIN_ARGS(SOverflowPainter) : _Brush(nullptr) {}
    SLATE_ARGUMENT(const FSlateBrush*, Brush)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs) { Brush = InArgs._Brush; }

protected:
  // Returns the layer it was given, as it paints on that one layer and has no children above it.
  int32 OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect& MyClippingRect, FSlateWindowElementList& OutDrawElements,
                int32 LayerId, const FWidgetStyle&, bool) const override
  {
    // The offset is relative to the widget's own corner, so the box starts 50 left of and above
    // it. The clipping rectangle goes along unchanged: the overflow is recorded at full size and
    // the clip is kept beside it.
    FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(-50.0f, -50.0f), FVector2D(300.0f, 300.0f)), Brush,
                               MyClippingRect);
    return LayerId;
  }
  // Asks for no space, so its size comes entirely from the parent's slot or box.
  FVector2D ComputeDesiredSize() const override { return FVector2D::ZeroVector; }

private:
  const FSlateBrush* Brush = nullptr;
};

// Elements are found by the address of their brush, so each brush that a test wants to tell apart
// has to be an object of its own.
class PaintingTest : public ::testing::Test
{
protected:
  // Call this after Paint. A count other than 1 is recorded as a failure without stopping the
  // test, and null is returned, so callers must check the pointer before using it.
  const FSlateDrawElement* PaintedOnce(const FSlateBrush* Brush)
  {
    const TArray<const FSlateDrawElement*> Found = Driver.FindPaintedBrush(Brush);
    EXPECT_EQ(Found.Num(), 1);
    return Found.Num() == 1 ? Found[0] : nullptr;
  }

  // The 400 x 300 viewport is what the filled rectangles in these tests are derived from.
  FSlateTestDriver Driver{FVector2D(400.0f, 300.0f)};
  FSlateBrush Back;
  FSlateBrush Middle;
  FSlateBrush Front;
  FSlateBrush Frame;
};

TEST_F(PaintingTest, LaterOverlaySlotsAndBorderContentLieOnHigherLayers)
{
  // The slots are filled back to front, and the middle one nests an image inside a border. This
  // checks both rules at once: later slots lie above earlier ones, and content lies above its
  // border.
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot()[SNew(SImage).Image(&Back)] +
                    SOverlay::Slot()[SNew(SBorder).BorderImage(&Frame)[SNew(SImage).Image(&Middle)]] +
                    SOverlay::Slot()[SNew(SImage).Image(&Front)]);
  Driver.Paint();
  const FSlateDrawElement* BackElement = PaintedOnce(&Back);
  const FSlateDrawElement* FrameElement = PaintedOnce(&Frame);
  const FSlateDrawElement* MiddleElement = PaintedOnce(&Middle);
  const FSlateDrawElement* FrontElement = PaintedOnce(&Front);
  // The lookups do not stop the test themselves, so this guards every dereference below.
  ASSERT_TRUE(BackElement && FrameElement && MiddleElement && FrontElement);
  // Only the order of the layers is compared, since the exact numbers depend on how many layers
  // each widget takes.
  EXPECT_LT(BackElement->GetLayer(), FrameElement->GetLayer());
  EXPECT_LT(FrameElement->GetLayer(), MiddleElement->GetLayer());
  EXPECT_LT(MiddleElement->GetLayer(), FrontElement->GetLayer());
  // The border's default padding of 2 surrounds its content.
  EXPECT_EQ(MiddleElement->GetRect(), FSlateRect(2.0f, 2.0f, 398.0f, 298.0f));
}

TEST_F(PaintingTest, HiddenWidgetsAreNotPaintedAndChildrenAreClippedToTheirParents)
{
  TSharedPtr<SImage> Hidden;
  // The padding puts the 100 x 100 box at (50, 50), so the painter inside it covers 50 to 150 both
  // ways.
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(50.0f)
                                         [SNew(SBox).WidthOverride(100.0f).HeightOverride(100.0f)
                                              [SNew(SOverflowPainter).Brush(&Back)]] +
                    SOverlay::Slot()[SAssignNew(Hidden, SImage).Image(&Front).Visibility(EVisibility::Hidden)]);
  Driver.Paint();
  EXPECT_EQ(Driver.FindPaintedBrush(&Front).Num(), 0);
  const FSlateDrawElement* Overflow = PaintedOnce(&Back);
  ASSERT_TRUE(Overflow);
  // The painted box starts at 50 - 50 = 0 and is 300 across, while the clip stays at the box's own
  // 50 to 150.
  EXPECT_EQ(Overflow->GetRect(), FSlateRect(0.0f, 0.0f, 300.0f, 300.0f));
  EXPECT_EQ(Overflow->GetClippingRect(), FSlateRect(50.0f, 50.0f, 150.0f, 150.0f));
}

TEST_F(PaintingTest, TintsMultiplyDownTheTreeAndDisabledWidgetsDrawDisabled)
{
  // Brush, border and image each halve a different channel. The product is 0.5 in red, green and
  // blue, and a factor left out would show as a 1 in its channel.
  Back.TintColor = FLinearColor(0.5f, 1.0f, 1.0f, 1.0f);
  TSharedPtr<SBorder> Border;
  Driver.SetContent(SAssignNew(Border, SBorder).ColorAndOpacity(FLinearColor(1.0f, 0.5f, 1.0f, 1.0f))
                        [SNew(SImage).Image(&Back).ColorAndOpacity(FLinearColor(1.0f, 1.0f, 0.5f, 1.0f))]);
  Driver.Paint();
  const FSlateDrawElement* Image = PaintedOnce(&Back);
  ASSERT_TRUE(Image);
  EXPECT_EQ(Image->GetTint(), FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(Image->GetDrawEffects(), ESlateDrawEffect::None);

  // Only the border is disabled, so the effect on the image shows that the state is passed down to
  // children.
  Border->SetEnabled(false);
  Driver.Paint();
  // The element is looked up again because the old pointer belongs to the previous paint.
  Image = PaintedOnce(&Back);
  ASSERT_TRUE(Image);
  EXPECT_EQ(Image->GetDrawEffects(), ESlateDrawEffect::DisabledEffect);
}
TEST_F(PaintingTest, AnImageWantsItsBrushSizeAndShowsTheBrushItIsGiven)
{
  const FSlateImageBrush Icon(FName("Icon"), FVector2D(90.0f, 60.0f));
  const FSlateNoResource Nothing(FVector2D(20.0f, 10.0f));
  TSharedPtr<SImage> Image;
  // Left and top alignment leave the image at its desired size; a filled slot would stretch it to
  // 400 x 300 and hide what it asks for.
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Image, SImage)]);
  // No brush has been given yet, so the image asks for nothing.
  EXPECT_EQ(Driver.GetRect(*Image).GetSize(), FVector2D(0.0f, 0.0f));

  // The new size must show without the content being set again.
  Image->SetImage(&Icon);
  EXPECT_EQ(Driver.GetRect(*Image).GetSize(), FVector2D(90.0f, 60.0f));
  Driver.Paint();
  ASSERT_EQ(Driver.FindPaintedBrush(&Icon).Num(), 1);
  EXPECT_EQ(Driver.FindPaintedBrush(&Icon)[0]->GetBrush().GetResourceName(), FName("Icon"));

  // A brush that draws nothing still gives the image its size.
  Image->SetImage(&Nothing);
  Driver.Paint();
  EXPECT_EQ(Driver.GetPaintedElements().Num(), 0);
  EXPECT_EQ(Driver.GetRect(*Image).GetSize(), FVector2D(20.0f, 10.0f));
}

TEST_F(PaintingTest, GradientAndLineElementsKeepTheirStopsAndPoints)
{
  // The elements go straight into a list of the test's own, without widgets or the driver, so just
  // the recording is checked.
  FSlateWindowElementList List;
  const FPaintGeometry Geometry(FVector2D(10.0f, 20.0f), FVector2D(100.0f, 8.0f));
  const FSlateRect Clip(0.0f, 0.0f, 400.0f, 300.0f);
  TArray<FSlateGradientStop> Stops;
  Stops.Add(FSlateGradientStop(FVector2D(0.0f, 0.0f), FLinearColor::Black));
  // Stops are positions inside the element: this one is its far corner, and it must come back as
  // (100, 8), not moved by the element's place at (10, 20).
  Stops.Add(FSlateGradientStop(FVector2D(100.0f, 8.0f), FLinearColor::White));
  FSlateDrawElement::MakeGradient(List, 3, Geometry, Stops, Orient_Vertical, Clip, ESlateDrawEffect::DisabledEffect, false);
  FSlateDrawElement::MakeLines(List, 4, Geometry, {FVector2D(0.0f, 0.0f), FVector2D(5.0f, 5.0f)}, Clip, ESlateDrawEffect::None,
                               FLinearColor::Red, false, 2.0f);

  ASSERT_EQ(List.GetDrawElements().Num(), 2);
  const FSlateDrawElement& Gradient = List.GetDrawElements()[0];
  EXPECT_EQ(Gradient.GetElementType(), FSlateDrawElement::ET_Gradient);
  EXPECT_EQ(Gradient.GetLayer(), 3);
  // Right and bottom are place plus size: 10 + 100 = 110 and 20 + 8 = 28.
  EXPECT_EQ(Gradient.GetRect(), FSlateRect(10.0f, 20.0f, 110.0f, 28.0f));
  ASSERT_EQ(Gradient.GetGradientStops().Num(), 2);
  EXPECT_EQ(Gradient.GetGradientStops()[1].Position, FVector2D(100.0f, 8.0f));
  EXPECT_EQ(Gradient.GetGradientType(), Orient_Vertical);
  EXPECT_FALSE(Gradient.IsGammaCorrected());
  EXPECT_EQ(Gradient.GetDrawEffects(), ESlateDrawEffect::DisabledEffect);

  const FSlateDrawElement& Lines = List.GetDrawElements()[1];
  EXPECT_EQ(Lines.GetElementType(), FSlateDrawElement::ET_Line);
  EXPECT_EQ(Lines.GetPoints().Num(), 2);
  EXPECT_FLOAT_EQ(Lines.GetThickness(), 2.0f);
  EXPECT_EQ(Lines.GetTint(), FLinearColor::Red);
  // The highest layer used so far is the 4 of the lines, above the gradient's 3.
  EXPECT_EQ(List.GetMaxLayer(), 4);

  FSlateDrawElement::MakeBox(List, 5, Geometry, nullptr, Clip);
  EXPECT_EQ(List.GetDrawElements().Num(), 2) << "a null brush draws nothing";
}

TEST_F(PaintingTest, ShownWidgetsAreTickedOnceAFrameAndHiddenOnesNot)
{
  TSharedPtr<SProbe> Shown;
  TSharedPtr<SProbe> Hidden;
  Driver.SetContent(SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Shown, SProbe)] +
                    SOverlay::Slot()[SAssignNew(Hidden, SProbe).Visibility(EVisibility::Hidden)]);
  // Two frames tell a tick per frame from a single tick at the start.
  Driver.Tick();
  Driver.Tick();
  EXPECT_EQ(Shown->Ticks, 2);
  EXPECT_EQ(Hidden->Ticks, 0);
}
}  // namespace
