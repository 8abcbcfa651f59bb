// The editor box's panels end to end, drawn by the real renderer off-screen: the grey box of the
// panel test level is picked with the mouse, its colour and parameters are changed through the
// parameter panel's sliders and number boxes, and the picture shows it; the scene options and the
// controller's calls move the demo scene actor's day time and weather, and the sky follows.
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "RendererViewport.h"
#include "SlateTestDriver.h"
#include "WorldEnvironment.h"

#include "Fixtures/PanelLevelFixture.h"
#include "GameStatics.h"
#include "GlobalStyleSet.h"
#include "NewVRCharacter.h"
#include "SEditorBox.h"
#include "SMaterialParametersWidget.h"
#include "SScenesWidget.h"
#include "VRPlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class FMaterialPanelsGLTest : public FPanelLevelFixture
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
    ASSERT_NE(InstallRendererViewport(GEngine->GameViewport, false, &Error), nullptr) << ToUtf8(Error);
    // Opened as the tool bar's notice opens it: the scene options show the level's hour and weather.
    Editor().OpenEditor();
    Tick(2);
  }

  SMaterialParametersWidget& Panel() const { return *Editor().MaterialParametersWidget; }

  /** Stands the character before the box, looking at its middle. */
  void FaceBox()
  {
    Controller->GetPawn()->SetActorLocation(FVector(0.0f, 0.0f, Controller->GetPawn()->GetActorLocation().Z));
    Controller->SetControlRotation(FRotator(-5.0f, 0.0f, 0.0f));
    Tick(1);
  }

  /** The view as the game reads it, and a pixel of it. */
  FColor ReadPixel(int32 X, int32 Y) const
  {
    TArray<FColor> Pixels;
    FViewport* Viewport = GEngine->GameViewport->Viewport;
    EXPECT_TRUE(Viewport->ReadPixels(Pixels));
    const FIntPoint Size = Viewport->GetSizeXY();
    return Pixels.Num() == Size.X * Size.Y ? Pixels[Y * Size.X + X] : FColor();
  }
  /** The box's middle, without the pick's highlight (which tints it). */
  FColor BoxPixel()
  {
    HighlightMaterial(-1);
    const FColor Pixel = ReadPixel(BoxPoint.X, BoxPoint.Y);
    HighlightMaterial(BoxRecord());
    return Pixel;
  }

  /** The shown sliders from the top of the view down. */
  TArray<TSharedRef<SSlider>> ShownSliders() const
  {
    TArray<TSharedRef<SSlider>> Shown;
    for (const TSharedRef<SSlider>& Slider : Driver->FindAll<SSlider>())
    {
      if (Driver->IsShown(*Slider))
      {
        Shown.Add(Slider);
      }
    }
    Shown.Sort([this](const TSharedRef<SSlider>& A, const TSharedRef<SSlider>& B) { return Driver->GetRect(*A).Top < Driver->GetRect(*B).Top; });
    return Shown;
  }
  /** Presses on the slider's start and drags it to a position (past its end for 1). */
  void DragSlider(const SSlider& Slider, float Position)
  {
    const FSlateRect Rect = Driver->GetRect(Slider);
    const float Thumb = GetGlobalStyle().EditorSliderStyle.NormalThumbImage.ImageSize.X;
    const float Y = (Rect.Top + Rect.Bottom) * 0.5f;
    const float X = Position >= 1.0f ? Rect.Right + 10.0f : Rect.Left + Thumb * 0.5f + Position * (Rect.GetSize().X - Thumb);
    ASSERT_TRUE(Driver->MouseDown(FVector2D(Rect.Left, Y)));
    Driver->MoveMouseTo(FVector2D(X, Y));
    ASSERT_TRUE(Driver->MouseUp(FVector2D(X, Y)));
    Tick(1);
  }
  /** Types a number into the shown number box of a row of the current page (0 the top row). */
  void TypeIntoSpinBox(int32 Index, const FString& Text)
  {
    TArray<TSharedRef<SSpinBox<float>>> Shown;
    for (const TSharedRef<SSpinBox<float>>& Box : Driver->FindAll<SSpinBox<float>>())
    {
      if (Driver->IsShown(*Box))
      {
        Shown.Add(Box);
      }
    }
    Shown.Sort([this](const TSharedRef<SSpinBox<float>>& A, const TSharedRef<SSpinBox<float>>& B)
               { return Driver->GetRect(*A).Top < Driver->GetRect(*B).Top; });
    ASSERT_LT(Index, Shown.Num());
    ASSERT_TRUE(Driver->Click(*Shown[Index]));
    ASSERT_TRUE(Shown[Index]->IsInTextMode());
    Driver->TypeText(Text);
    Driver->PressKey(EKeys::Enter);
    Tick(1);
  }
  void ClickTab(const TCHAR* Text)
  {
    for (const TSharedRef<SWidget>& Tab : Driver->FindWidgetsByText(FString(Text)))
    {
      if (Driver->IsShown(*Tab))
      {
        ASSERT_TRUE(Driver->Click(*Tab));
        Tick(1);
        return;
      }
    }
    FAIL() << "no shown tab";
  }
  float Scalar(const TCHAR* Name) const
  {
    float Value = -1.0f;
    EXPECT_TRUE(BoxInstance()->GetScalarParameterValue(FName(Name), Value));
    return Value;
  }
  FLinearColor BaseColor() const
  {
    FLinearColor Value;
    EXPECT_TRUE(BoxInstance()->GetVectorParameterValue(FName(TEXT("BaseColor")), Value));
    return Value;
  }

  FIntPoint BoxPoint;
};

bool Dominates(const FColor& Color, char Channel)
{
  const int32 R = Color.R;
  const int32 G = Color.G;
  const int32 B = Color.B;
  return Channel == 'R' ? R > G + 40 && R > B + 40 : G > R + 40 && G > B + 40;
}
}  // namespace

TEST_F(FMaterialPanelsGLTest, ThePickedBoxTakesTheColourAndParametersSetInThePanel)
{
  // The pick: the box right of the editor box, under the cursor.
  const FSlateRect EditorRect = Driver->GetRect(Editor());
  BoxPoint = FIntPoint(std::max(static_cast<int32>(EditorRect.Right) + 40, ViewWidth / 2 + 100), ViewHeight / 2);
  ASSERT_LT(BoxPoint.X, ViewWidth * 2 / 3);
  Driver->MoveMouseTo(FVector2D(BoxPoint.X, BoxPoint.Y));
  Tick(1);
  FaceBox();
  ASSERT_TRUE(Driver->ClickAt(FVector2D(BoxPoint.X, BoxPoint.Y)));
  Tick(1);
  ASSERT_EQ(Editor().SelectedRecordIndex, BoxRecord());
  ASSERT_EQ(Panel().MaterialInstance.Get(), BoxInstance());
  int32 Changes = 0;
  Panel().OnParameterChanged = FSimpleDelegate::CreateLambda([this, &Changes] {
    ++Changes;
    Editor().OnMaterialParameterChanged();
  });
  const FColor Grey = BoxPixel();
  // Grey, a little bluish from the sky's light.
  EXPECT_LE(std::max({Grey.R, Grey.G, Grey.B}) - std::min({Grey.R, Grey.G, Grey.B}), 20) << ToUtf8(Grey.ToString());

  // Colour page: hue dragged to 60 (the grey takes full saturation), then to 0, then typed 120.
  ClickTab(TEXT("颜色"));
  TArray<TSharedRef<SSlider>> Sliders = ShownSliders();
  ASSERT_GE(Sliders.Num(), 3);
  DragSlider(*Sliders[0], 60.0f / 359.0f);
  EXPECT_EQ(Changes, 1);  // the move (the press at the start gives hue 0, no change)
  EXPECT_NEAR(Panel().ColorHSV.R, 60.0f, 1.0f);
  EXPECT_FLOAT_EQ(Panel().ColorHSV.G, 1.0f);
  DragSlider(*Sliders[0], 0.0f);
  EXPECT_EQ(Panel().ColorHSV.R, 0.0f);
  EXPECT_EQ(BaseColor(), Panel().ColorHSV.HSVToLinearRGB());
  const FColor Red = BoxPixel();
  EXPECT_TRUE(Dominates(Red, 'R')) << ToUtf8(Red.ToString());
  const int32 BeforeTyping = Changes;
  TypeIntoSpinBox(0, TEXT("120"));
  EXPECT_EQ(Changes, BeforeTyping + 1);
  EXPECT_FLOAT_EQ(Panel().ColorHSV.R, 120.0f);
  EXPECT_EQ(BaseColor(), FLinearColor(120.0f, 1.0f, 0.5f, 1.0f).HSVToLinearRGB());
  const FColor Green = BoxPixel();
  EXPECT_TRUE(Dominates(Green, 'G')) << ToUtf8(Green.ToString());
  EXPECT_EQ(ToUtf8(Panel().GetHexColorText().ToString()), "00BA00");
  DragSlider(*Sliders[2], 0.0f);
  EXPECT_EQ(Panel().ColorHSV.B, 0.0f);
  EXPECT_EQ(BaseColor(), FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
  const FColor Dark = BoxPixel();
  EXPECT_LT(std::max({Dark.R, Dark.G, Dark.B}), 60) << ToUtf8(Dark.ToString());

  // Material page: each scalar typed, and the texture size dragged to both ends.
  ClickTab(TEXT("材质属性"));
  struct FCase
  {
    int32 Index;
    const TCHAR* Typed;
    const TCHAR* Parameter;
    float Expected;
  };
  const FCase Cases[] = {{0, TEXT("2.5"), TEXT("BaseMap_D"), 2.5f},        {1, TEXT("0.25"), TEXT("BaseMap_In"), 0.25f},
                         {2, TEXT("4"), TEXT("NormalIntensity"), 4.0f},     {3, TEXT("3"), TEXT("UvScale"), 7.01f},
                         {4, TEXT("90"), TEXT("UvRota"), 90.0f}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(ToUtf8(Case.Parameter));
    const int32 Before = Changes;
    TypeIntoSpinBox(Case.Index, Case.Typed);
    EXPECT_EQ(Changes, Before + 1);
    EXPECT_NEAR(Scalar(Case.Parameter), Case.Expected, 1e-5f);
  }
  Sliders = ShownSliders();
  ASSERT_GE(Sliders.Num(), 5);
  DragSlider(*Sliders[3], 1.0f);
  EXPECT_NEAR(Scalar(TEXT("UvScale")), 0.01f, 1e-6f);
  DragSlider(*Sliders[3], 0.0f);
  EXPECT_NEAR(Scalar(TEXT("UvScale")), 10.01f, 1e-5f);
  EXPECT_TRUE(GMaterialRecords[BoxRecord()].bModified);

  // Picking the box again lets the instance go: a later move leaves it as it is.
  Driver->MoveMouseTo(FVector2D(BoxPoint.X, BoxPoint.Y));
  Tick(1);
  FaceBox();
  ASSERT_TRUE(Driver->ClickAt(FVector2D(BoxPoint.X, BoxPoint.Y)));
  Tick(1);
  EXPECT_EQ(Editor().SelectedRecordIndex, -1);
  DragSlider(*Sliders[4], 1.0f);
  EXPECT_FLOAT_EQ(Scalar(TEXT("UvRota")), 90.0f);
}

TEST_F(FMaterialPanelsGLTest, TheSceneOptionsAndTheControllerMoveTheDemoSceneAndItsSky)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World());
  ASSERT_NE(Environment, nullptr);
  FaceBox();
  const FIntPoint Sky(ViewWidth - 2, 1);
  Controller->ApplyDayTime(9);
  Controller->ApplyWeather(0);
  EXPECT_FLOAT_EQ(Environment->DayTime, 9.0f);
  const FColor MorningSunny = ReadPixel(Sky.X, Sky.Y);

  // Through the editor box: the hour slider into 15's eighth, then the rainy box.
  TSharedPtr<SSlider> HourSlider;
  for (const TSharedRef<SSlider>& Slider : Driver->FindAll<SSlider>())
  {
    HourSlider = Driver->IsShown(*Slider) && Driver->GetRect(*Slider).Top > Driver->GetRect(Editor()).Top + 917.0f ? Slider : HourSlider;
  }
  ASSERT_TRUE(HourSlider.IsValid());
  DragSlider(*HourSlider, 6.5f / 8.0f);
  ASSERT_TRUE(Driver->Click(*Editor().ScenesWidget->RainyCheckBox));
  Tick(1);
  EXPECT_EQ(Editor().DayTime, 15);
  EXPECT_EQ(Editor().Weather, 2);
  EXPECT_FLOAT_EQ(Environment->DayTime, 15.0f);
  EXPECT_EQ(Environment->Weather, 2);
  const FColor AfternoonRain = ReadPixel(Sky.X, Sky.Y);
  EXPECT_NE(AfternoonRain, MorningSunny) << ToUtf8(AfternoonRain.ToString());

  // The controller's own calls, after the morning again.
  Controller->ApplyDayTime(9);
  Controller->ApplyWeather(0);
  EXPECT_EQ(ReadPixel(Sky.X, Sky.Y), MorningSunny);
  Controller->ApplyDayTime(15);
  Controller->ApplyWeather(2);
  EXPECT_FLOAT_EQ(Environment->DayTime, 15.0f);
  EXPECT_EQ(Environment->Weather, 2);
  EXPECT_EQ(ReadPixel(Sky.X, Sky.Y), AfternoonRain);
}
