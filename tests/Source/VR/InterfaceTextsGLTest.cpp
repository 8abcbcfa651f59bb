// The editor's texts on the real renderer, laid out with the fonts they are painted in (as the
// program installs them): every text the editor box paints, a tile's download percentage among
// them, shows whole inside the rectangle the layout gave it; none loses its last glyph to its clip.
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Renderer.h"
#include "RendererViewport.h"
#include "SlateTestDriver.h"

#include "Fixtures/PanelLevelFixture.h"
#include "GlobalStyleSet.h"
#include "SARMaterialBoxItemWidget.h"
#include "SEditorBox.h"

#include <gtest/gtest.h>

namespace
{
class FInterfaceTextsGLTest : public FPanelLevelFixture
{
protected:
  FString Level() const override { return TEXT("/Game/Maps/PanelRoomLit"); }

  void SetUp() override
  {
    FPanelLevelFixture::SetUp();
    if (HasFatalFailure())
    {
      return;
    }
    FString Error;
    Viewport = InstallRendererViewport(GEngine->GameViewport, false, &Error);
    ASSERT_NE(Viewport, nullptr) << ToUtf8(Error);
    ASSERT_TRUE(Viewport->GetFonts()->IsAvailable());
    FSlateApplication::Get().SetFontMeasureService(Viewport->GetFonts());
  }

  /** How many pixels one text element inks over black, within Clip. */
  int32 InkedPixels(const FSlateDrawElement& Text, const FSlateRect& Clip) const
  {
    FSlateWindowElementList List;
    FSlateDrawElement::MakeText(List, 0, FPaintGeometry(Text.GetPosition(), Text.GetSize()), Text.GetText(), Text.GetFont(), Clip);
    FRenderScene Scene;
    Scene.SkyColor = FLinearColor::Black;
    FRenderCamera Camera;
    Camera.ViewSize = FIntPoint(ViewWidth / 4, ViewHeight / 4);
    FRenderer& Renderer = Viewport->GetRenderer();
    TArray<FColor> Pixels;
    EXPECT_TRUE(Renderer.DrawScene(Scene, Camera) &&
                Renderer.DrawInterface(List.GetDrawElements(), FIntPoint(ViewWidth, ViewHeight), FVector2D(0.0f, 0.0f), *Viewport->GetFonts()) &&
                Renderer.ReadPixels(Pixels));
    int32 Count = 0;
    for (const FColor& Pixel : Pixels)
    {
      Count += Pixel.R + Pixel.G + Pixel.B > 0 ? 1 : 0;
    }
    return Count;
  }

  /** Every text the window painted last: its ink within its clip equals its whole ink. */
  void ExpectTextsShowWhole(int32 AtLeast)
  {
    Driver->Paint();
    const TSharedRef<SWindow> Window = GEngine->GameViewport->GetWindow().ToSharedRef();
    int32 Texts = 0;
    for (const FSlateDrawElement& Element : FSlateApplication::Get().GetDrawnElements(Window).GetDrawElements())
    {
      if (Element.GetElementType() != FSlateDrawElement::ET_Text)
      {
        continue;
      }
      ++Texts;
      SCOPED_TRACE(ToUtf8(Element.GetText()));
      const int32 Whole = InkedPixels(Element, FSlateRect(0.0f, 0.0f, ViewWidth, ViewHeight));
      EXPECT_GT(Whole, 0);
      EXPECT_EQ(InkedPixels(Element, Element.GetClippingRect()), Whole);
    }
    EXPECT_GE(Texts, AtLeast);
  }

  FRendererViewport* Viewport = nullptr;
};
}  // namespace

TEST_F(FInterfaceTextsGLTest, TheEditorsTitleLabelsAndPercentagesShowWhole)
{
  Editor().OpenEditor();
  Tick(2);
  // The title, the section labels, the parameter rows and the scene options.
  ExpectTextsShowWhole(20);

  // A material tile while it downloads, at the percentages of a download's start, middle and end.
  const FGlobalStyle& Style = GetGlobalStyle();
  const TSharedRef<SARMaterialBoxItemWidget> Tile = SNew(SARMaterialBoxItemWidget).ItemText(FText::FromString(TEXT("白色大理石")));
  Tile->SetItemStyle(true, &Style.MaterialDownItemBackground, &Style.EditorMaterialListItemStyle);
  GEngine->GameViewport->GetWindow()->SetContent(Tile);
  for (const TCHAR* Percent : {TEXT("0%"), TEXT("47%"), TEXT("100%")})
  {
    SCOPED_TRACE(ToUtf8(Percent));
    Tile->SetDownloadProgress(true, Percent);
    Tick(1);
    ExpectTextsShowWhole(2);
  }
}
