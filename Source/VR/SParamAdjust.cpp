// SParamAdjust: the scene parameter panel (rows, sync buttons, the call into the level) and the
// persistence of its values in cli.ini, at the web service and in snapshot parameter files.
#include "SParamAdjust.h"

#include "Containers/StringConv.h"
#include "GlobalStyleSet.h"
#include "Json.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "ParamJson.h"
#include "SARComplexGradient.h"
#include "SARSimpleGradient.h"
#include "SHUDWidget.h"
#include "Styling/SlateStyle.h"
#include "VRPlayerController.h"
#include "Widgets/Colors/SColorPicker.h"
#include "Widgets/SWindow.h"
#include "mdk/ConfigFile.h"

#include <array>
#include <cmath>
#include <utility>

// Holds eleven scene values and carries each change to the level, to cli.ini and, on request, to a
// web service. Sliders and spin boxes meet in OnSpinValueChanged, which stores the value, saves
// the file and calls the level's function through ApplySceneParams. Requests to the service are
// answered later by static callbacks that find the panel through GParamAdjust. ChangeCount ties
// the two together: it grows with changes made on this side, so a read reply that has been
// overtaken by one is dropped. Files, messages and defaults share one key order, set by ValueKeys
// and ValueSlots.
DEFINE_LOG_CATEGORY_STATIC(LogParamAdjust, Log, All);

// Lets the static reply callbacks reach the panel without holding it. The constructor sets it and
// the destructor clears it, so a callback has to test it for null.
SParamAdjust* GParamAdjust = nullptr;

namespace
{
/** Spin box limits, step and slider factor (value = slider position * factor) of rows 0 to 9. */
struct FRowLimits
{
  float Min;
  float Max;
  float Delta;
  // Turns a slider position of 0 to 1 into the row's value; GetSliderValue divides by it, so it
  // must not be 0.
  float SliderToValue;
};
constexpr int32 NumRows = 10;
// The index is the row number used in the switches of GetSpinValue and OnSpinValueChanged, so a
// new row needs an entry here and a case in both.
constexpr FRowLimits RowLimits[NumRows] = {
    {0.0f, 3.0f, 0.01f, 3.0f},   {1.0f, 10.0f, 0.01f, 10.0f}, {0.0f, 359.0f, 1.0f, 359.0f}, {0.0f, 1.0f, 0.001f, 1.0f},
    {0.0f, 1.0f, 0.001f, 1.0f},  {0.0f, 1.0f, 0.01f, 1.0f},   {0.0f, 2.0f, 0.01f, 2.0f},     {0.0f, 1.0f, 0.01f, 1.0f},
    {0.0f, 6.0f, 0.01f, 6.0f},   {0.0f, 4.0f, 0.01f, 4.0f},
};

/** Sky colour rows ignore changes smaller than this. */
constexpr float SkyRowTolerance = 0.0001f;

/** The eleven keys in the order of cli.ini, the messages and the parameter file. */
constexpr int32 NumKeys = 11;
// The order must match ValueSlots, since the two are paired by index. The four SkyGlobal keys
// carry hue, saturation, value and alpha, because their slots are the components of SkyColorHSV; a
// reader that takes them for red, green and blue gets a wrong colour.
const TCHAR* const ValueKeys[NumKeys] = {
    TEXT("ThinClouds"), TEXT("CloudsLight"), TEXT("SkyGlobal_R"), TEXT("SkyGlobal_G"), TEXT("SkyGlobal_B"), TEXT("SkyGlobal_A"),
    TEXT("Vignette"),   TEXT("Saturation"),  TEXT("Contrast"),    TEXT("Exposure"),    TEXT("HBAO"),
};

const char* const DefaultSection = "DefParam";
const char* const ConfiguredSection = "CfgParam";

/** The eleven value slots of a panel, in key order (read-only for a const panel). */
template <class PanelType>
std::array<decltype(&std::declval<PanelType&>().ThinClouds), NumKeys> ValueSlots(PanelType& Panel)
{
  // Pointers into the panel, usable only while it lives. Position n belongs to ValueKeys[n]: slot
  // 2 is the sky's hue, stored under SkyGlobal_R. Swapping two entries would silently exchange
  // values in files and messages already written.
  return {&Panel.ThinClouds,     &Panel.CloudsLight,    &Panel.SkyColorHSV.R, &Panel.SkyColorHSV.G,
          &Panel.SkyColorHSV.B,  &Panel.SkyColorHSV.A,  &Panel.Vignette,      &Panel.Saturation,
          &Panel.Contrast,       &Panel.Exposure,       &Panel.HBAO};
}

FString GetConfigFilePath()
{
  return FPaths::Combine(FPaths::GameContentDir(), TEXT("cli.ini"));
}

/** A reply the panel acts on: a response with a code from 200 to 399 whose body is one JSON
 *  object; null otherwise. */
TSharedPtr<FJsonObject> ReadReplyObject(const FHttpResponsePtr& Response, const TCHAR* Action)
{
  // The response is null when the request got no answer, so this test has to come before the code
  // is read.
  if (!Response.IsValid())
  {
    UE_LOG(LogParamAdjust, Log, TEXT("%s: no reply"), Action);
    return nullptr;
  }
  const int32 Code = Response->GetResponseCode();
  if (Code < 200 || Code > 399)
  {
    UE_LOG(LogParamAdjust, Log, TEXT("%s: reply ignored, code %d"), Action, Code);
    return nullptr;
  }
  TSharedPtr<FJsonObject> Object;
  // Parsing can fail or leave no object; both count as no usable reply, and callers need only test
  // the result for null.
  if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Response->GetContentAsString()), Object) || !Object.IsValid())
  {
    UE_LOG(LogParamAdjust, Log, TEXT("%s: reply ignored, not a JSON object"), Action);
    return nullptr;
  }
  return Object;
}

/** The reply's number "status", or 0 when it has none. */
double ReadStatus(const FJsonObject& Reply)
{
  // TryGetNumberField leaves the 0 in place when the field is missing. The callbacks wait for 2 or
  // 1, so 0 counts as a refusal.
  double Status = 0.0;
  Reply.TryGetNumberField(TEXT("status"), Status);
  return Status;
}

FString WritePretty(const TSharedRef<FJsonObject>& Object)
{
  FString Text;
  FJsonSerializer::Serialize(Object, TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text));
  return Text;
}
}  // namespace

SParamAdjust::SParamAdjust()
{
  // The newest panel takes over the pointer, even if an older one still exists.
  GParamAdjust = this;
}

SParamAdjust::~SParamAdjust()
{
  // Clears the pointer only if it is still this panel's. When panel B is built before panel A is
  // destroyed, the pointer already names B and must survive A's end.
  if (GParamAdjust == this)
  {
    GParamAdjust = nullptr;
  }
}

void SParamAdjust::Construct(const FArguments& InArgs)
{
  HUDWidget = InArgs._HUDWidget;
  SkyColorHSV = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
  // Kept in a member because the spin boxes are given its address; it must be filled before the
  // first MakeParamRow and outlive the boxes.
  SpinBoxStyle = FCoreStyle::Get().GetWidgetStyle<FSpinBoxStyle>("SpinBox");
  SpinBoxStyle.ActiveFillBrush = SpinBoxStyle.HoveredBackgroundBrush;
  SpinBoxStyle.InactiveFillBrush = SpinBoxStyle.HoveredBackgroundBrush;

  const FGlobalStyle& Style = GetGlobalStyle();
  const auto MakeBox = [this, &Style](const TCHAR* Title, std::initializer_list<TPair<const TCHAR*, int32>> Rows)
  {
    TSharedRef<SOverlay> Content = SNew(SOverlay) +
                                   SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(12, 0, 12, 0))
                                       [SNew(STextBlock).Text(FString(Title)).TextStyle(&Style.EditorTargetMaterialTitleStyle)];
    // The rows of an overlay are placed by top padding alone: the first at 30, below the title,
    // then each 60 further down, so the five rows of the last box start at 30, 90, 150, 210 and
    // 270.
    float Top = 30.0f;
    for (const TPair<const TCHAR*, int32>& Row : Rows)
    {
      Content->AddSlot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(12, Top, 12, 0))[MakeParamRow(Row.Key, Row.Value)];
      Top += 60.0f;
    }
    return SNew(SBorder).BorderImage(&Style.EditorBoxStyle)[SNew(SBox).WidthOverride(360.0f)[Content]];
  };
  // Makes the two sync buttons, which share one place and one click handler; only their text and
  // visibility differ. A click on either one sends the values.
  const auto MakeSyncButton = [this, &Style](const TCHAR* Text, TSharedPtr<SButton>& Button, EVisibility Visibility)
  {
    return SAssignNew(Button, SButton)
        .ButtonStyle(&Style.DeleteSelectButton)
        .TextStyle(&Style.DeleteSelectButtonText)
        .Text(FString(Text))
        .Visibility(Visibility)
        .OnClicked(this, &SParamAdjust::PostSaveData);
  };

  ChildSlot
  [
    SNew(SBorder).BorderImage(&Style.EditorBoxBgStyle)
    [
      SNew(SOverlay)
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top)
      [
        SNew(SBorder).BorderImage(&Style.EditorBoxStyle).Padding(FMargin(20, 13, 20, 13)).HAlign(HAlign_Left)
        [
          SNew(STextBlock).Text(FString(TEXT("参数调节"))).TextStyle(&Style.EditorTargetMaterialTitleStyle)
        ]
      ]
      + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0, 10, 10, 0))
      [
        SNew(SButton).ButtonStyle(&Style.DialogButtonClose).OnClicked(this, &SParamAdjust::OnCloseClicked)
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 52, 0, 0))
      [
        MakeBox(TEXT("天气"), {{TEXT("云层稀薄"), 0}, {TEXT("云层亮度"), 1}})
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 198, 0, 0))
      [
        MakeBox(TEXT("天空全局色"), {{TEXT("色调"), 2}, {TEXT("饱和度"), 3}, {TEXT("亮度"), 4}})
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 406, 0, 0))
      [
        MakeBox(TEXT("后期"), {{TEXT("Vignette"), 5}, {TEXT("饱和度"), 6}, {TEXT("对比度"), 7}, {TEXT("曝光度"), 8}, {TEXT("HBAO"), 9}})
      ]
      + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 732, 0, 0))
      [
        SNew(SBorder).BorderImage(&Style.EditorBoxStyle)
        [
          SNew(SBox).WidthOverride(360.0f)
          [
            SNew(SOverlay)
            + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(12, 10, 18, 10))
            [
              MakeSyncButton(TEXT("同步保存"), SyncSaveButton, EVisibility::Visible)
            ]
            + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(12, 10, 18, 10))
            [
              MakeSyncButton(TEXT("同步完成"), SyncDoneButton, EVisibility::Hidden)
            ]
            + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0, 10, 18, 10))
            [
              SNew(SButton)
                  .ButtonStyle(&Style.DeleteSelectButton)
                  .TextStyle(&Style.DeleteSelectButtonText)
                  .Text(FString(TEXT("恢复初始")))
                  .OnClicked(this, &SParamAdjust::InitDefaultParams)
            ]
          ]
        ]
      ]
    ]
  ];

  // Has to come last: it sets the visibility of the two sync buttons, whose pointers are null
  // until the layout above has been built.
  RequestServerParams();
}

TSharedRef<SWidget> SParamAdjust::MakeParamRow(const FString& Label, int32 Row)
{
  // RowLimits is indexed below without a further check, so other rows get the null widget.
  if (Row < 0 || Row >= NumRows)
  {
    return SNullWidget::NullWidget;
  }
  const FRowLimits& Limits = RowLimits[Row];
  const FGlobalStyle& Style = GetGlobalStyle();

  TSharedPtr<SWidget> Strip;
  if (Row == 2)
  {
    TArray<FLinearColor> HueCircle;
    // The modulo brings the seventh stop back to hue 0, so the strip runs from red through 300
    // degrees and closes in red.
    for (int32 Index = 0; Index <= 6; ++Index)
    {
      HueCircle.Add(FLinearColor(static_cast<float>((Index % 6) * 60), 1.0f, 1.0f, 1.0f).HSVToLinearRGB());
    }
    Strip = SNew(SARComplexGradient).GradientColors(HueCircle);
  }
  else
  {
    // Bound getters, not fixed colours: the strips of rows 3 and 4 follow the sky colour as the
    // other rows change it.
    Strip = SNew(SARSimpleGradient)
                .StartColor(this, &SParamAdjust::GetGradientStartColor, Row)
                .EndColor(this, &SParamAdjust::GetGradientEndColor, Row);
  }

  return SNew(SBox)
  [
    SNew(SOverlay)
    + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(7, 0, 0, 0))
    [
      SNew(STextBlock).Text(Label).TextStyle(&Style.EditorInfoTextStyle)
    ]
    + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top).Padding(FMargin(0, 0, 7, 0))
    [
      SNew(SBox).WidthOverride(60.0f)
      [
        SNew(SSpinBox<float>)
            .MinValue(TOptional<float>(Limits.Min))
            .MaxValue(TOptional<float>(Limits.Max))
            .MinSliderValue(TOptional<float>(0.0f))
            .MaxSliderValue(TOptional<float>(Limits.Max))
            .Delta(Limits.Delta)
            .Style(&SpinBoxStyle)
            .Value(this, &SParamAdjust::GetSpinValue, Row)
            .OnValueChanged(this, &SParamAdjust::OnSpinValueChanged, Row)
      ]
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(7, 30, 7, 0))
    [
      SNew(SBox).HeightOverride(8.0f)[Strip.ToSharedRef()]
    ]
    + SOverlay::Slot().HAlign(HAlign_Fill).VAlign(VAlign_Top).Padding(FMargin(0, 30, 0, 0))
    [
      SNew(SSlider)
          .Style(&Style.EditorSliderStyle)
          .Value(this, &SParamAdjust::GetSliderValue, Row)
          .OnValueChanged(this, &SParamAdjust::OnSliderValueChanged, Row)
    ]
  ];
}

float SParamAdjust::GetSpinValue(int32 Row) const
{
  switch (Row)
  {
    case 0: return ThinClouds;
    case 1: return CloudsLight;
    case 2: return SkyColorHSV.R;
    case 3: return SkyColorHSV.G;
    case 4: return SkyColorHSV.B;
    case 5: return Vignette;
    case 6: return Saturation;
    case 7: return Contrast;
    case 8: return Exposure;
    case 9: return HBAO;
    default: return 0.0f;
  }
}

float SParamAdjust::GetSliderValue(int32 Row) const
{
  if (Row < 0 || Row >= NumRows)
  {
    return 0.0f;
  }
  // The inverse of the scaling in OnSliderValueChanged: an Exposure of 3 in row 8 is 3 / 6 = 0.5,
  // the middle of the slider.
  return GetSpinValue(Row) * (1.0f / RowLimits[Row].SliderToValue);
}

void SParamAdjust::OnSliderValueChanged(float NewPosition, int32 Row)
{
  if (Row < 0 || Row >= NumRows)
  {
    OnSpinValueChanged(NewPosition, Row);
    return;
  }
  // Position 0.25 in row 2 becomes 0.25 * 359 = 89.75 degrees. From here on a slider move is
  // treated like a typed number.
  OnSpinValueChanged(NewPosition * RowLimits[Row].SliderToValue, Row);
}

void SParamAdjust::OnSpinValueChanged(float NewValue, int32 Row)
{
  // At most one of the two pointers is set. They keep the sky rows, which have a tolerance test,
  // apart from the rows that take each value as it comes.
  float* Plain = nullptr;
  float* SkyComponent = nullptr;
  switch (Row)
  {
    case 0: Plain = &ThinClouds; break;
    case 1: Plain = &CloudsLight; break;
    case 2: SkyComponent = &SkyColorHSV.R; break;
    case 3: SkyComponent = &SkyColorHSV.G; break;
    case 4: SkyComponent = &SkyColorHSV.B; break;
    case 5: Plain = &Vignette; break;
    case 6: Plain = &Saturation; break;
    case 7: Plain = &Contrast; break;
    case 8: Plain = &Exposure; break;
    case 9: Plain = &HBAO; break;
    default: break;
  }
  if (SkyComponent)
  {
    // Returns before the count, the file and the level are touched. Without this, a repeat of the
    // current value would count as a user change and make a pending read reply be dropped.
    if (std::fabs(NewValue - *SkyComponent) < SkyRowTolerance)
    {
      return;
    }
    *SkyComponent = NewValue;
  }
  else if (Plain)
  {
    *Plain = NewValue;
  }
  // Marks the values as newer than a read request still under way; OnReadDataResponse compares
  // this count with the one at sending.
  ++ChangeCount;
  // False keeps the values just set and only writes them out, so cli.ini is saved on each accepted
  // change, also while a slider is being dragged.
  SyncConfigFile(false);
  ApplySceneParams();
}

FSceneReferenceParams SParamAdjust::MakeSceneReferenceParams() const
{
  // The panel edits HSV but the level is given linear RGB, so the sky is converted here and
  // SkyColorHSV stays as it is.
  const FLinearColor Sky = SkyColorHSV.HSVToLinearRGB();
  FSceneReferenceParams Params;
  Params.ThinClouds = ThinClouds;
  Params.CloudsLight = CloudsLight;
  Params.SkyColorR = Sky.R;
  Params.SkyColorG = Sky.G;
  Params.SkyColorB = Sky.B;
  Params.SkyColorA = Sky.A;
  Params.Saturation = Saturation;
  Params.Contrast = Contrast;
  // The level's exposure is centred on 0 and the row's on 1: the row's range of 0 to 6 becomes -1
  // to 5, and 1 means no shift.
  Params.Exposure = Exposure - 1.0f;
  Params.Vignette = Vignette;
  Params.HBAO = HBAO;
  return Params;
}

void SParamAdjust::ApplySceneParams()
{
  FSceneReferenceParams Params = MakeSceneReferenceParams();
  // Each link may be missing: no HUD, a controller that is gone, or no reference actor. The values
  // then stay in the panel and the call is skipped.
  AVRPlayerController* Controller = HUDWidget ? HUDWidget->OwnerController.Get() : nullptr;
  AActor* ReferenceActor = Controller ? Controller->SceneParamsActor.Get() : nullptr;
  if (!ReferenceActor)
  {
    return;
  }
  if (UFunction* Function = ReferenceActor->FindFunction(FName(TEXT("C++Reference"))))
  {
    // The function reads the struct as its raw parameter block, so the fields of
    // FSceneReferenceParams must keep the order and types of that function's parameters.
    ReferenceActor->ProcessEvent(Function, &Params);
  }
}

void SParamAdjust::RequestServerParams()
{
  // Back to the save button, because OnSaveDataResponse may have left the other one showing from
  // an earlier save.
  SyncDoneButton->SetVisibility(EVisibility::Hidden);
  SyncSaveButton->SetVisibility(EVisibility::Visible);
  PostReadData();
  // The read request only starts above and is answered later. Until then, or if no usable reply
  // comes, the level works with the panel's present values.
  ApplySceneParams();
}

FReply SParamAdjust::OpenSkyColorPicker()
{
  const TSharedRef<SWindow> Window = SNew(SWindow)
                                         .Title(NSLOCTEXT("SkyGlobal", "EditColorSkyGlobal", "编辑天空全局色"))
                                         .ClientSize(FVector2D(460.0f, 458.0f));
  FSlateApplication::Get().AddWindow(Window);
  Window->SetContent(SNew(SColorPicker)
                         .TargetColorAttribute(this, &SParamAdjust::GetSkyColor)
                         .OnColorCommitted(this, &SParamAdjust::OnSkyColorCommitted)
                         .ParentWindow(TSharedPtr<SWindow>(Window)));
  return FReply::Handled();
}

void SParamAdjust::OnSkyColorCommitted(FLinearColor NewColor)
{
  SkyPickerColor = NewColor;
  // The panel's layout has no text block for the picked colour; without one there is nothing to set.
  if (!SkyColorText.IsValid())
  {
    return;
  }
  // False leaves out the sRGB encoding, so the text shows the linear components scaled to bytes,
  // with 1.0 as 255.
  const FColor Bytes = NewColor.ToFColor(false);
  SkyColorText->SetText(FString::Printf(TEXT("(R=%i,G=%i,B=%i,A=%i)"), Bytes.R, Bytes.G, Bytes.B, Bytes.A));
}

FReply SParamAdjust::InitDefaultParams()
{
  // True loads the defaults over all eleven values, applies them and saves them. The service is
  // not told; it keeps its values until PostSaveData is sent.
  SyncConfigFile(true);
  return FReply::Handled();
}

FReply SParamAdjust::OnCloseClicked()
{
  // The panel is hidden, not destroyed, so it keeps its values and GParamAdjust, and a reply that
  // arrives later is still taken in.
  SetVisibility(EVisibility::Hidden);
  return FReply::Handled();
}

// Only the saturation and value rows depend on the sky colour: each strip shows its own component
// going from 0 to 1 with the other two held. The remaining rows run from white to black, and row 2
// has its own hue strip.
FLinearColor SParamAdjust::GetGradientStartColor(int32 Row) const
{
  switch (Row)
  {
    case 3: return FLinearColor(SkyColorHSV.R, 0.0f, SkyColorHSV.B, 1.0f).HSVToLinearRGB();
    case 4: return FLinearColor(SkyColorHSV.R, SkyColorHSV.G, 0.0f, 1.0f).HSVToLinearRGB();
    default: return FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
}

FLinearColor SParamAdjust::GetGradientEndColor(int32 Row) const
{
  switch (Row)
  {
    case 3: return FLinearColor(SkyColorHSV.R, 1.0f, SkyColorHSV.B, 1.0f).HSVToLinearRGB();
    case 4: return FLinearColor(SkyColorHSV.R, SkyColorHSV.G, 1.0f, 1.0f).HSVToLinearRGB();
    default: return FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
  }
}

FLinearColor SParamAdjust::GetSkyColor() const
{
  return SkyPickerColor.Get();
}

// Persistence

void SParamAdjust::ReadValues(const FJsonObject& Object)
{
  // Only fills the slots. Callers raise ChangeCount where the values count as a local change, and
  // call ApplySceneParams themselves. A key that is absent reads as 0 and does not keep the old
  // value.
  const auto Slots = ValueSlots(*this);
  for (int32 Index = 0; Index < NumKeys; ++Index)
  {
    *Slots[Index] = static_cast<float>(Object.GetNumberField(ValueKeys[Index]));
  }
}

void SParamAdjust::WriteValues(FJsonObject& Object) const
{
  // In this const method the slots are pointers to const, so writing a file or message cannot
  // alter the panel.
  const auto Slots = ValueSlots(*this);
  for (int32 Index = 0; Index < NumKeys; ++Index)
  {
    // An infinite or undefined value (a huge number from a reply) has no JSON form; it is written
    // as 0 so that the file or message stays readable.
    const float Value = *Slots[Index];
    Object.SetNumberField(ValueKeys[Index], std::isfinite(Value) ? static_cast<double>(Value) : 0.0);
  }
}

// With true, the section DefParam is first read into the panel; in both cases the panel's values
// then go into CfgParam. DefParam itself is never assigned here, so the defaults can be restored
// again and again.
void SParamAdjust::SyncConfigFile(bool bLoadDefaults)
{
  const FString Path = GetConfigFilePath();
  // A named string, because the pointer handed on by c_str is valid only while the string exists.
  const std::string Utf8Path = ToUtf8(Path);
  // A missing file reads as empty and is created by the save; nothing stops the program.
  mdk::ConfigFile File(Utf8Path.c_str());
  const auto Slots = ValueSlots(*this);
  if (bLoadDefaults)
  {
    mdk::CFGSection& Defaults = File.GetSection(DefaultSection);
    // The empty section is reported but does not stop the load: the zeros go to the panel, to the
    // level and into CfgParam.
    if (Defaults.Items.empty())
    {
      UE_LOG(LogParamAdjust, Warning, TEXT("%s has no section %s: the defaults load as 0"), *Path, TEXT("DefParam"));
    }
    for (int32 Index = 0; Index < NumKeys; ++Index)
    {
      *Slots[Index] = Defaults.GetItem(ToUtf8(FString(ValueKeys[Index])).c_str()).ToFloat();
    }
    // Restored defaults count as a change of the user's, so a read reply still on its way will not
    // overwrite them.
    ++ChangeCount;
    ApplySceneParams();
  }
  mdk::CFGSection& Configured = File.GetSection(ConfiguredSection);
  for (int32 Index = 0; Index < NumKeys; ++Index)
  {
    Configured.GetItem(ToUtf8(FString(ValueKeys[Index])).c_str()).SetValue(static_cast<double>(*Slots[Index]));
  }
  if (!File.Save())
  {
    UE_LOG(LogParamAdjust, Error, TEXT("The scene parameters could not be written to %s"), *Path);
  }
}

// Shared by reading and saving. The body holds the key and the action, and for a save the eleven
// values as well. It returns once the request has been started; the result arrives in one of the
// two static callbacks.
FReply SParamAdjust::PostParamRequest(const FString& Action, bool bWithValues)
{
  const FString Url = GetParamUrl();
  // No address means no service: nothing is sent, no callback follows, and the click still counts
  // as handled.
  if (Url.IsEmpty())
  {
    return FReply::Handled();
  }
  TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
  Body->SetStringField(TEXT("key"), GetParamKey());
  Body->SetStringField(TEXT("action"), Action);
  if (bWithValues)
  {
    WriteValues(*Body);
  }
  TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
  Request->SetHeader(TEXT("Content-Type"), TEXT("application/json; charset=utf-8"));
  Request->SetURL(Url);
  Request->SetVerb(TEXT("POST"));
  Request->SetContentAsString(WritePretty(Body));
  // Each request has its own completion, so a reply is read as the answer to what was asked.
  if (bWithValues)
  {
    Request->OnProcessRequestComplete().BindStatic(&SParamAdjust::OnSaveDataResponse);
  }
  else
  {
    // The count is bound by value at this moment, so the callback receives the state at sending,
    // however often the values change before the reply.
    Request->OnProcessRequestComplete().BindStatic(&SParamAdjust::OnReadDataResponse, ChangeCount);
  }
  Request->ProcessRequest();
  return FReply::Handled();
}

FReply SParamAdjust::PostReadData()
{
  return PostParamRequest(TEXT("ReadData"), false);
}

FReply SParamAdjust::PostSaveData()
{
  return PostParamRequest(TEXT("SaveData"), true);
}

void SParamAdjust::OnReadDataResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool, uint32 ChangeCountAtSend)
{
  const TSharedPtr<FJsonObject> Reply = ReadReplyObject(Response, TEXT("ReadData"));
  if (!Reply.IsValid())
  {
    return;
  }
  // The panel may have been destroyed while the request was under way. The callback is static and
  // holds no panel, so this test is what keeps it from using a dead one.
  if (!GParamAdjust)
  {
    UE_LOG(LogParamAdjust, Log, TEXT("ReadData: reply ignored, no panel"));
    return;
  }
  const double Status = ReadStatus(*Reply);
  // Status 2 marks a reply that carries values. Whole numbers this small are exact in a double, so
  // the direct comparison works.
  if (Status != 2.0)
  {
    UE_LOG(LogParamAdjust, Log, TEXT("ReadData: reply without values (status %g)"), Status);
    return;
  }
  // Values the user set after the request went out are newer than the reply's.
  if (GParamAdjust->ChangeCount != ChangeCountAtSend)
  {
    UE_LOG(LogParamAdjust, Log, TEXT("ReadData: reply dropped, the values changed after the request was sent"));
    return;
  }
  // ChangeCount is not raised here, since these values come from the service, and cli.ini is not
  // written; the next accepted change or restored default saves them.
  GParamAdjust->ReadValues(*Reply);
  UE_LOG(LogParamAdjust, Log, TEXT("ReadData: values loaded"));
  GParamAdjust->ApplySceneParams();
}

void SParamAdjust::OnSaveDataResponse(FHttpRequestPtr, FHttpResponsePtr Response, bool)
{
  const TSharedPtr<FJsonObject> Reply = ReadReplyObject(Response, TEXT("SaveData"));
  if (!Reply.IsValid())
  {
    return;
  }
  if (!GParamAdjust)
  {
    UE_LOG(LogParamAdjust, Log, TEXT("SaveData: reply ignored, no panel"));
    return;
  }
  const double Status = ReadStatus(*Reply);
  // A save is confirmed by 1, where a read expects 2. On another status the buttons stay as they
  // are, so the save button still offers a new try.
  if (Status != 1.0)
  {
    UE_LOG(LogParamAdjust, Log, TEXT("SaveData: not confirmed (status %g)"), Status);
    return;
  }
  UE_LOG(LogParamAdjust, Log, TEXT("SaveData: confirmed"));
  // The two share one place, so they are switched together. RequestServerParams switches them
  // back.
  GParamAdjust->SyncDoneButton->SetVisibility(EVisibility::Visible);
  GParamAdjust->SyncSaveButton->SetVisibility(EVisibility::Hidden);
}

// Uses the same keys and layout as the values of a save message, so LoadParamsFromFile can read
// the file back through ReadValues.
bool SParamAdjust::SaveParamsToFile(FString Path)
{
  TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
  WriteValues(*Object);
  // The helper writes a temporary file in the same folder and renames it, so no half file remains.
  if (!FFileHelper::SaveStringToFile(WritePretty(Object), *Path))
  {
    UE_LOG(LogParamAdjust, Error, TEXT("The parameter file %s could not be written"), *Path);
    return false;
  }
  return true;
}

void SParamAdjust::LoadParamsFromFile(FString Path)
{
  FString Text;
  // The result is not tested, because a failed read leaves Text empty and the next check catches
  // both cases.
  FFileHelper::LoadFileToString(Text, *Path);
  if (Text.IsEmpty())
  {
    UE_LOG(LogParamAdjust, Warning, TEXT("The parameter file %s is missing or empty"), *Path);
    return;
  }
  TSharedPtr<FJsonObject> Object;
  // The text is parsed in full before a value is touched, so an unreadable file leaves the panel
  // unchanged.
  if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object) || !Object.IsValid())
  {
    UE_LOG(LogParamAdjust, Warning, TEXT("The parameter file %s is not a JSON object"), *Path);
    return;
  }
  ReadValues(*Object);
  // The loaded file is now the newest state, so a read reply still on its way is to be dropped.
  // cli.ini is not written here.
  ++ChangeCount;
  ApplySceneParams();
}
