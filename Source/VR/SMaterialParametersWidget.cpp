// SMaterialParametersWidget: rows 0 to 2 edit the base colour (hue, saturation, value), rows 3 to 7
// the scalar parameters; the pages are switched by the tabs along the top.
#include "SMaterialParametersWidget.h"

#include "Engine/EngineUtils.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GlobalStyleSet.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "SARComplexGradient.h"
#include "SARSimpleGradient.h"
#include "SHUDWidget.h"
#include "Styling/SlateStyle.h"
#include "VRPlayerController.h"

namespace
{
// Edits a dynamic material instance through rows whose slider and number box both end in
// OnSpinBoxValueChanged. SetMaterial loads the instance's parameters into fields, the widgets poll
// those fields through bound getters, and a user's change is stored, announced by
// OnParameterChanged and written to the instance. The colour is held as HSV and converted to
// linear RGB on its way out. The row number indexes the tables below and the switches in the
// getters, so all of them must keep the same order. The light buttons take another path and call
// functions of a level actor by name.
constexpr int32 NumRows = 8;
/** Slider position times the scale is the row's quantity. */
constexpr float RowScale[NumRows] = {359.0f, 1.0f, 1.0f, 3.0f, 1.0f, 5.0f, 10.0f, 359.0f};
/** The number box's maximum (its minimum is 0) and step. */
constexpr float RowMax[NumRows] = {359.0f, 1.0f, 1.0f, 3.0f, 1.0f, 5.0f, 10.0f, 359.0f};
constexpr float RowStep[NumRows] = {1.0f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 1.0f};
/** The quantity over the scale, with single-precision constants. */
constexpr float RowInverseScale[NumRows] = {1.0f / 359.0f, 1.0f, 1.0f, 1.0f / 3.0f, 1.0f, 0.2f, 0.1f, 1.0f / 359.0f};
/** Colour rows ignore notifications closer than this to the current value. */
constexpr float ColorChangeThreshold = 0.0001f;
/** UvScale = this minus the texture-size row. */
constexpr double TextureSizeBase = 10.01;

// Built on the first call and then kept, so the text is looked up in the engine's name table once
// and not while static objects are still being set up.
const FName& BaseColorName()
{
  static const FName Name(TEXT("BaseColor"));
  return Name;
}

/** The scalar parameter of rows 3 to 7. */
const FName& ScalarName(int32 Row)
{
  // The index is the row minus 3, so row 6 gives Names[3], UvScale. The order must match the
  // Fields arrays in OnSpinBoxValueChanged and SetMaterial. The row is not checked here; callers
  // pass 3 to 7.
  static const FName Names[5] = {FName(TEXT("BaseMap_D")), FName(TEXT("BaseMap_In")), FName(TEXT("NormalIntensity")),
                                 FName(TEXT("UvScale")), FName(TEXT("UvRota"))};
  return Names[Row - 3];
}

float TextureSizeToUvScale(float Value)
{
  return static_cast<float>(TextureSizeBase - static_cast<double>(Value));
}

// The digits are sRGB bytes, which FLinearColor's constructor decodes: #999999 is 0.6 encoded and
// about 0.32 linear. Putting 0.6 straight into an FLinearColor would give a lighter grey.
FLinearColor FromHexColor(const TCHAR* Hex)
{
  return FLinearColor(FColor::FromHex(FString(Hex)));
}

/** The function of the light buttons 0 to 5 on press and on release. */
const TCHAR* const LightPressFunctions[6] = {TEXT("PlayRotaFun"),  TEXT("ReverseRotaFun"),  TEXT("PlayScaleFun"),
                                             TEXT("ReverseScaleFun"), TEXT("PlayIntensityFun"), TEXT("ReverseIntensityFun")};
// The buttons go in pairs that share a stop function: 2 and 3 start different functions, but both
// end with StopScaleFun. The index is the button number given in Construct.
const TCHAR* const LightReleaseFunctions[6] = {TEXT("StopRotaFun"),  TEXT("StopRotaFun"),      TEXT("StopScaleFun"),
                                               TEXT("StopScaleFun"), TEXT("StopIntensityFun"), TEXT("StopIntensityFun")};
}  // namespace

// The order matters: the light actor settles bHasLightPage, then the spin box style is filled, and
// only then are the pages and tabs built from both. Pages must be added in tab order, because the
// tab number is used as the switcher's slot index.
void SMaterialParametersWidget::Construct(const FArguments& InArgs)
{
  bHasLightPage = true;
  HUDWidget = InArgs._HUDWidget;

  // The light rig: the last actor of its class in the world's actor order.
  AVRPlayerController* Controller = HUDWidget ? HUDWidget->PlayerController.Get() : nullptr;
  if (UWorld* World = Controller ? Controller->GetWorld() : nullptr)
  {
    for (TActorIterator<AActor> It(World); It; ++It)
    {
      // A Blueprint's generated class carries the suffix _C and has no C++ type to test against,
      // so the class name is compared. The loop runs on after a match, which is why the last such
      // actor wins.
      if (It->GetClass()->GetName().Equals(TEXT("EDU_light_C"), ESearchCase::IgnoreCase))
      {
        LightActor = *It;
      }
    }
  }
  if (bHasLightPage && LightActor.IsValid())
  {
    // An actor of this class without the function loses the panel its light page. The flag must be
    // final before the pages and MakeTabRow read it, or the numbers of tabs and pages would
    // differ.
    bHasLightPage = LightActor->FindFunction(FName(TEXT("PlayRotaFun"))) != nullptr;
  }

  OnParameterChanged = InArgs._OnParameterChanged;
  ColorHSV = FLinearColor(FColor::White);
  // Copied into a member because the rows' spin boxes are given its address: it has to be filled
  // before the first MakeParameterRow and live as long as the boxes do.
  SpinBoxStyle = FCoreStyle::Get().GetWidgetStyle<FSpinBoxStyle>("SpinBox");
  SpinBoxStyle.ActiveFillBrush = SpinBoxStyle.HoveredBackgroundBrush;
  SpinBoxStyle.InactiveFillBrush = SpinBoxStyle.HoveredBackgroundBrush;

  const FGlobalStyle& Style = GetGlobalStyle();

  // Bound to a getter, so the switcher follows CurrentTabIndex by itself and OnTabClicked needs no
  // pointer to it.
  TSharedRef<SWidgetSwitcher> Pages = SNew(SWidgetSwitcher).WidgetIndex(this, &SMaterialParametersWidget::GetCurrentTabIndex);
  Pages->AddSlot()
  [
    SNew(SBorder).BorderImage(&Style.EditorBoxStyle)
    [
      SNew(SOverlay)
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 20, 30, 0))[MakeParameterRow(TEXT("固有色饱和度"), 3)]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 90, 30, 0))[MakeParameterRow(TEXT("固有色灰度"), 4)]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 160, 30, 0))[MakeParameterRow(TEXT("Normal强度"), 5)]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 230, 30, 0))[MakeParameterRow(TEXT("纹理贴图尺寸"), 6)]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 300, 30, 13))[MakeParameterRow(TEXT("纹理方向"), 7)]
    ]
  ];
  Pages->AddSlot()
  [
    SNew(SBorder).BorderImage(&Style.EditorBoxStyle)
    [
      SNew(SOverlay)
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 30, 30, 0))[MakeParameterRow(TEXT("色调"), 0)]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 125, 30, 0))[MakeParameterRow(TEXT("饱和度"), 1)]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(30, 220, 30, 0))[MakeParameterRow(TEXT("亮度"), 2)]
      + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(30, 308, 115, 37))
      [
        SNew(STextBlock).Text(FString(TEXT("十六进制"))).TextStyle(&Style.EditorInfoTextStyle)
      ]
      + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(30, 306, 30, 37))
      [
        SNew(SEditableTextBox)
            .Style(&Style.EditorInfoEditableTextStyle)
            .MinDesiredWidth(60.0f)
            .Text(this, &SMaterialParametersWidget::GetHexColorText)
            .OnTextCommitted(this, &SMaterialParametersWidget::OnHexColorCommitted)
      ]
    ]
  ];
  if (bHasLightPage)
  {
    // The button number travels with both delegates, so press and release look up their two tables
    // with the same index.
    const auto LightButton = [this](const FButtonStyle& ButtonStyle, int32 Button) -> TSharedRef<SWidget>
    {
      return SNew(SButton)
          .ButtonStyle(&ButtonStyle)
          .OnPressed(this, &SMaterialParametersWidget::OnLightButtonPressed, Button)
          .OnReleased(this, &SMaterialParametersWidget::OnLightButtonReleased, Button);
    };
    const auto LightText = [&Style](const TCHAR* Text) -> TSharedRef<SWidget>
    {
      return SNew(STextBlock).Text(FString(Text)).TextStyle(&Style.LightInfoTitleButtonText);
    };
    Pages->AddSlot()
    [
      SNew(SBorder).BorderImage(&Style.EditorBoxStyle)
      [
        SNew(SOverlay)
        + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(0)
        [
          SNew(SUniformGridPanel).SlotPadding(FMargin(14))
          + SUniformGridPanel::Slot(0, 0).HAlign(HAlign_Center).VAlign(VAlign_Bottom)[LightButton(Style.LightDirectionLeft, 0)]
          + SUniformGridPanel::Slot(1, 0).HAlign(HAlign_Center).VAlign(VAlign_Bottom)[LightButton(Style.LightDirectionRight, 1)]
          + SUniformGridPanel::Slot(2, 0).HAlign(HAlign_Center).VAlign(VAlign_Bottom)[LightButton(Style.LightSizeBig, 2)]
          + SUniformGridPanel::Slot(3, 0).HAlign(HAlign_Center).VAlign(VAlign_Bottom)[LightButton(Style.LightSizeSmall, 3)]
          + SUniformGridPanel::Slot(0, 1).HAlign(HAlign_Center).VAlign(VAlign_Top)[LightText(TEXT("光源向左"))]
          + SUniformGridPanel::Slot(1, 1).HAlign(HAlign_Center).VAlign(VAlign_Top)[LightText(TEXT("光源向右"))]
          + SUniformGridPanel::Slot(2, 1).HAlign(HAlign_Center).VAlign(VAlign_Top)[LightText(TEXT("光照放大"))]
          + SUniformGridPanel::Slot(3, 1).HAlign(HAlign_Center).VAlign(VAlign_Top)[LightText(TEXT("光照缩小"))]
          + SUniformGridPanel::Slot(0, 2).HAlign(HAlign_Center).VAlign(VAlign_Bottom)[LightButton(Style.LightStrengthBig, 4)]
          + SUniformGridPanel::Slot(1, 2).HAlign(HAlign_Center).VAlign(VAlign_Bottom)[LightButton(Style.LightStrengthSmall, 5)]
          + SUniformGridPanel::Slot(2, 2).HAlign(HAlign_Center).VAlign(VAlign_Bottom)
          [
            SNew(SButton).ButtonStyle(&Style.StudioOpen).OnClicked(this, &SMaterialParametersWidget::OnBackgroundSwitchClicked)
          ]
          + SUniformGridPanel::Slot(0, 3).HAlign(HAlign_Center).VAlign(VAlign_Top)[LightText(TEXT("光照增强"))]
          + SUniformGridPanel::Slot(1, 3).HAlign(HAlign_Center).VAlign(VAlign_Top)[LightText(TEXT("光照减弱"))]
          + SUniformGridPanel::Slot(2, 3).HAlign(HAlign_Center).VAlign(VAlign_Top)[LightText(TEXT("背景切换"))]
        ]
        + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(30, 357, 30, 5))
        [
          SNew(SBorder).BorderImage(&Style.EditorBoxStyle)
        ]
      ]
    ];
  }

  // The top padding alone stacks these slots: tabs at 0, markers at 43, pages at 46. The step from
  // 43 to 46 is the 3 units of the marker's box, so a change to one calls for a change to the
  // other.
  ChildSlot
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(0)[MakeTabRow(false)]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 43, 0, 0))[MakeTabRow(true)]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 46, 0, 0))[Pages]
  ];
}

// Construct calls this twice, for the tab buttons (false) and for the bars under them (true). Both
// rows use the same widths and margins, which keeps each bar below its own tab.
TSharedRef<SWidget> SMaterialParametersWidget::MakeTabRow(bool bMarkers)
{
  static const TCHAR* const TabTexts[3] = {TEXT("材质属性"), TEXT("颜色"), TEXT("光线调节")};
  const int32 NumTabs = bHasLightPage ? 3 : 2;
  // Margins lie on inner edges only: three tabs have a gap of 2 on both sides of the middle one,
  // two tabs have 2 + 2 = 4 between them.
  const FMargin WithLight[3] = {FMargin(0, 0, 2, 0), FMargin(0), FMargin(2, 0, 0, 0)};
  const FMargin WithoutLight[2] = {FMargin(0, 0, 2, 0), FMargin(2, 0, 0, 0)};
  const FGlobalStyle& Style = GetGlobalStyle();
  TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
  for (int32 Tab = 0; Tab < NumTabs; ++Tab)
  {
    SHorizontalBox::FSlot& Slot = Row->AddSlot().FillWidth(1.0f).Padding(bHasLightPage ? WithLight[Tab] : WithoutLight[Tab]);
    if (bMarkers)
    {
      // The unselected bars are hidden, not collapsed, and so keep their place in the row. Tab 0
      // starts visible to agree with the initial CurrentTabIndex.
      Slot
      [
        SAssignNew(TabMarkers[Tab], SBorder)
            .BorderImage(&Style.EditorBoxStyle)
            .Visibility(Tab == 0 ? EVisibility::Visible : EVisibility::Hidden)
        [
          SNew(SBox).HeightOverride(3.0f)
        ]
      ];
    }
    else
    {
      Slot
      [
        SNew(SButton)
            .ButtonStyle(&Style.EditorInfoTitleButton)
            .TextStyle(&Style.EditorInfoTitleButtonText)
            .HAlign(HAlign_Center)
            .Text(FString(TabTexts[Tab]))
            .OnClicked(this, &SMaterialParametersWidget::OnTabClicked, Tab)
      ];
    }
  }
  return Row;
}

TSharedRef<SWidget> SMaterialParametersWidget::MakeParameterRow(FString Label, int32 Row)
{
  // The tables are indexed below without another check, so a row outside them has to leave here.
  if (Row < 0 || Row >= NumRows)
  {
    return SNullWidget::NullWidget;
  }
  const FGlobalStyle& Style = GetGlobalStyle();
  TSharedPtr<SWidget> Gradient;
  if (Row == 0)
  {
    TArray<FLinearColor> Rainbow;
    // Seven stops, 60 degrees apart: 0, 60, 120, 180, 240, 300 and, through the modulo, 0 again,
    // so the bar ends in the red it began with.
    for (int32 Stop = 0; Stop < 7; ++Stop)
    {
      Rainbow.Add(FLinearColor(static_cast<float>((Stop % 6) * 60), 1.0f, 1.0f, 1.0f).HSVToLinearRGB());
    }
    Gradient = SNew(SARComplexGradient).GradientColors(Rainbow);
  }
  else
  {
    Gradient = SNew(SARSimpleGradient)
                   .StartColor(this, &SMaterialParametersWidget::GetGradientStartColor, Row)
                   .EndColor(this, &SMaterialParametersWidget::GetGradientEndColor, Row);
  }
  return SNew(SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Left).Padding(FMargin(7, 0, 0, 0))
    [
      SNew(STextBlock).Text(Label).TextStyle(&Style.EditorInfoTextStyle)
    ]
    + SOverlay::Slot().HAlign(HAlign_Right).Padding(FMargin(0, 0, 7, 0))
    [
      SNew(SBox).WidthOverride(60.0f)
      [
        SNew(SSpinBox<float>)
            .MinValue(TOptional<float>(0.0f))
            .MaxValue(TOptional<float>(RowMax[Row]))
            .MinSliderValue(TOptional<float>(0.0f))
            .MaxSliderValue(TOptional<float>(RowMax[Row]))
            .Delta(RowStep[Row])
            .Style(&SpinBoxStyle)
            .Value(this, &SMaterialParametersWidget::HandleGetSliderValue, Row)
            .OnValueChanged(this, &SMaterialParametersWidget::OnSpinBoxValueChanged, Row)
      ]
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).Padding(FMargin(7, 30, 7, 0))
    [
      SNew(SBox).HeightOverride(8.0f)[Gradient.ToSharedRef()]
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).Padding(FMargin(0, 30, 0, 0))
    [
      SNew(SSlider)
          .Style(&Style.EditorSliderStyle)
          .Value(this, &SMaterialParametersWidget::GetSliderPosition, Row)
          .OnValueChanged(this, &SMaterialParametersWidget::OnSliderValueChanged, Row)
    ]
  ];
}

float SMaterialParametersWidget::HandleGetSliderValue(int32 Row) const
{
  switch (Row)
  {
    case 0: return ColorHSV.R;
    case 1: return ColorHSV.G;
    case 2: return ColorHSV.B;
    case 3: return BaseMapDValue;
    case 4: return BaseMapInValue;
    case 5: return NormalIntensityValue;
    case 6: return TextureSizeValue;
    case 7: return UvRotaValue;
    default: return 0.0f;
  }
}

float SMaterialParametersWidget::GetSliderPosition(int32 Row) const
{
  // The range is tested before the table is read. In row 5 a value of 2.5 gives 2.5 * 0.2 = 0.5,
  // the middle of the slider.
  return Row >= 0 && Row < NumRows ? HandleGetSliderValue(Row) * RowInverseScale[Row] : 0.0f;
}

// Scales the position and joins the number box's path, so storing and writing happen in one place:
// position 0.5 in row 0 arrives there as 179.5 degrees.
void SMaterialParametersWidget::OnSliderValueChanged(float Position, int32 Row)
{
  if (Row >= 0 && Row < NumRows)
  {
    OnSpinBoxValueChanged(Position * RowScale[Row], Row);
  }
}

void SMaterialParametersWidget::OnSpinBoxValueChanged(float Value, int32 Row)
{
  if (Row >= 0 && Row <= 2)
  {
    float& Component = Row == 0 ? ColorHSV.R : Row == 1 ? ColorHSV.G : ColorHSV.B;
    // A value this close to the current one ends here, before the event and the write, so an echo
    // of the shown value is not reported as an edit and does not use up the flag below.
    if (FMath::Abs(Value - Component) < ColorChangeThreshold)
    {
      return;
    }
    Component = Value;
    // On a grey, with saturation 0, a new hue would change nothing visible. The first hue change
    // after SetMaterial therefore raises the saturation: from (0, 0, 0.5), hue 120 gives a green
    // of value 0.5. The flag is cleared so that a saturation chosen afterwards survives further
    // hue changes.
    if (bSaturateOnHueChange && Row == 0)
    {
      bSaturateOnHueChange = false;
      ColorHSV.G = 1.0f;
    }
    OnParameterChanged.ExecuteIfBound();
    if (UMaterialInstanceDynamic* Instance = MaterialInstance.Get())
    {
      Instance->SetVectorParameterValue(BaseColorName(), ColorHSV.HSVToLinearRGB());
    }
    return;
  }
  if (Row < 3 || Row >= NumRows)
  {
    return;
  }
  // Fired before the value is stored. Should a listener call SetMaterial, which reloads these
  // fields, the store below still puts the user's value in, and the instance fetched after it is
  // the one current by then.
  OnParameterChanged.ExecuteIfBound();
  float* const Fields[5] = {&BaseMapDValue, &BaseMapInValue, &NormalIntensityValue, &TextureSizeValue, &UvRotaValue};
  *Fields[Row - 3] = Value;
  if (UMaterialInstanceDynamic* Instance = MaterialInstance.Get())
  {
    Instance->SetScalarParameterValue(ScalarName(Row), Row == 6 ? TextureSizeToUvScale(Value) : Value);
  }
}

void SMaterialParametersWidget::SetMaterial(UMaterialInstanceDynamic* Instance)
{
  MaterialInstance = Instance;
  if (!Instance)
  {
    return;
  }
  // A material without one of the parameters keeps that row (and, without a base colour, the
  // colour rows) as they were.
  FLinearColor BaseColor;
  const bool bHasBaseColor = Instance->GetVectorParameterValue(BaseColorName(), BaseColor);
  float Scalar = 0.0f;
  float* const Fields[5] = {&BaseMapDValue, &BaseMapInValue, &NormalIntensityValue, &TextureSizeValue, &UvRotaValue};
  for (int32 Row = 3; Row < NumRows; ++Row)
  {
    // The field is assigned only after a successful read. Row 6 is converted on the way in: a
    // UvScale of 1 becomes 9.01.
    if (Instance->GetScalarParameterValue(ScalarName(Row), Scalar))
    {
      *Fields[Row - 3] = Row == 6 ? TextureSizeToUvScale(Scalar) : Scalar;
    }
  }
  if (bHasBaseColor)
  {
    ColorHSV = BaseColor.LinearRGBToHSV();
  }
  bSaturateOnHueChange = true;
}

// Rows 1 and 2 show the effect of their own component while the other two keep their current
// values. Rows 5 to 7 reach the default, which is the same grey in both getters and so gives a
// plain bar. Row 0 has its own rainbow bar.
FLinearColor SMaterialParametersWidget::GetGradientStartColor(int32 Row) const
{
  switch (Row)
  {
    case 1: return FLinearColor(ColorHSV.R, 0.0f, ColorHSV.B, 1.0f).HSVToLinearRGB();
    case 2: return FLinearColor(ColorHSV.R, ColorHSV.G, 0.0f, 1.0f).HSVToLinearRGB();
    case 3: return FromHexColor(TEXT("#cccccc"));
    case 4: return FLinearColor(FColor::Black);
    default: return FromHexColor(TEXT("#999999"));
  }
}

FLinearColor SMaterialParametersWidget::GetGradientEndColor(int32 Row) const
{
  switch (Row)
  {
    case 1: return FLinearColor(ColorHSV.R, 1.0f, ColorHSV.B, 1.0f).HSVToLinearRGB();
    case 2: return FLinearColor(ColorHSV.R, ColorHSV.G, 1.0f, 1.0f).HSVToLinearRGB();
    case 3: return FLinearColor(FColor::Black);
    case 4: return FLinearColor(FColor::White);
    default: return FromHexColor(TEXT("#999999"));
  }
}

FText SMaterialParametersWidget::GetHexColorText() const
{
  const FColor Color(ColorHSV.HSVToLinearRGB());
  // Eight digits are printed and the last two, the alpha, cut off: HSV (0, 1, 1) gives FF0000FF
  // and then FF0000.
  return FText::FromString(FString::Printf(TEXT("%02X%02X%02X%02X"), Color.R, Color.G, Color.B, Color.A).Left(6));
}

void SMaterialParametersWidget::OnHexColorCommitted(const FText& Text, ETextCommit::Type CommitType)
{
  // Other ways of ending the edit, such as a cleared focus, leave the colour alone, and the bound
  // text goes on showing it.
  if (Text.IsEmpty() || (CommitType != ETextCommit::OnEnter && CommitType != ETextCommit::OnUserMovedFocus))
  {
    return;
  }
  // Decoded as the box encodes its digits, so that committing the shown text keeps the colour.
  FLinearColor Color(FColor::FromHex(Text.ToString()));
  // Eight digits would bring an alpha of their own; the edited colour stays opaque.
  Color.A = 1.0f;
  ColorHSV = Color.LinearRGBToHSV();
}

FReply SMaterialParametersWidget::OnTabClicked(int32 Tab)
{
  CurrentTabIndex = Tab;
  for (int32 Index = 0; Index < 3; ++Index)
  {
    // With two tabs the third marker was never made, so its pointer is null and has to be skipped.
    if (TabMarkers[Index].IsValid())
    {
      TabMarkers[Index]->SetVisibility(Index == Tab ? EVisibility::Visible : EVisibility::Hidden);
    }
  }
  return FReply::Handled();
}

void SMaterialParametersWidget::CallLightFunction(const TCHAR* FunctionName) const
{
  if (AActor* Light = LightActor.Get())
  {
    if (UFunction* Function = Light->FindFunction(FName(FunctionName)))
    {
      // Null stands in for the parameter block, so a function named in the tables must take no
      // parameters.
      Light->ProcessEvent(Function, nullptr);
    }
  }
}

// The effect lasts from press to release: button 4 calls PlayIntensityFun here and
// StopIntensityFun in OnLightButtonReleased.
void SMaterialParametersWidget::OnLightButtonPressed(int32 Button)
{
  if (Button >= 0 && Button < 6)
  {
    CallLightFunction(LightPressFunctions[Button]);
  }
}

void SMaterialParametersWidget::OnLightButtonReleased(int32 Button)
{
  if (Button >= 0 && Button < 6)
  {
    CallLightFunction(LightReleaseFunctions[Button]);
  }
}

FReply SMaterialParametersWidget::OnBackgroundSwitchClicked()
{
  CallLightFunction(TEXT("HideFun"));
  return FReply::Handled();
}
