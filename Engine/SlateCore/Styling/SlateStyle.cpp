/*
 * Stores styles and brushes by name, keeps a program-wide table of style sets, and builds the
 * default set. A style set owns what is put into it and hands out plain pointers, which hold until
 * the name is set again or the set goes away. Widget styles and brushes sit in separate maps, so
 * one name can stand for both. The table of sets owns nothing: a registered set must be
 * unregistered before it is destroyed. The default set is built on the first call of
 * FCoreStyle::Get, which does not enter it in that table.
 */
#include "Styling/SlateStyle.h"

#include "Logging/LogMacros.h"
#include "Misc/Paths.h"

DEFINE_LOG_CATEGORY_STATIC(LogSlateStyle, Log, All);

// One shared instance serves every caller, so its address stays the same and must not be deleted.
const FSlateBrush* ISlateStyle::GetNoBrush()
{
  static const FSlateNoResource NoBrush;
  return &NoBrush;
}

// No separator is inserted, so the specifier brings its own: "ComboButton" and ".Arrow" give
// "ComboButton.Arrow".
FName ISlateStyle::Join(const FName& PropertyName, const ANSICHAR* Specifier)
{
  return FName(PropertyName.ToString() + FString(Specifier));
}

// Falls back to the shared empty brush, so callers can use the result without a null check;
// GetOptionalBrush is the way to tell that a name is missing.
const FSlateBrush* ISlateStyle::GetBrush(const FName& PropertyName, const ANSICHAR* Specifier) const
{
  const FSlateBrush* Brush = GetOptionalBrush(Specifier != nullptr ? Join(PropertyName, Specifier) : PropertyName);
  return Brush != nullptr ? Brush : GetNoBrush();
}

const FSlateWidgetStyle* FSlateStyleSet::FindWidgetStyle(const FName& StyleName, const FName& DesiredTypeName) const
{
  const std::shared_ptr<FSlateWidgetStyle>* Found = WidgetStyles.Find(StyleName);
  if (Found == nullptr)
  {
    return nullptr;
  }
  // GetWidgetStyle casts the result to the requested type with no check of its own, so a style of
  // another type must not get past this point. The caller then receives the default of its type,
  // and the warning is the only sign of the mismatch.
  if ((*Found)->GetTypeName() != DesiredTypeName)
  {
    UE_LOG(LogSlateStyle, Warning, TEXT("The widget style %s of the style set %s is a %s, not a %s"), *StyleName.ToString(),
           *StyleSetName.ToString(), *(*Found)->GetTypeName().ToString(), *DesiredTypeName.ToString());
    return nullptr;
  }
  return Found->get();
}

const FSlateBrush* FSlateStyleSet::GetOptionalBrush(const FName& PropertyName) const
{
  const std::shared_ptr<FSlateBrush>* Found = Brushes.Find(PropertyName);
  return Found != nullptr ? Found->get() : nullptr;
}

// The brush must come from new and be passed in once only, because the shared pointer made here
// will delete it. A null brush is stored as such and reads back like a missing one.
void FSlateStyleSet::Set(const FName& PropertyName, FSlateBrush* InBrush)
{
  Brushes.Add(PropertyName, std::shared_ptr<FSlateBrush>(InBrush));
}

// With the root "Slate", "Common/Button" and ".png" give "Slate/Common/Button.png"; with an empty
// root the relative path is used as it is.
FString FSlateStyleSet::RootToContentDir(const FString& RelativePath, const TCHAR* Extension) const
{
  FString Path = ContentRootDir.IsEmpty() ? RelativePath : ContentRootDir + FString(u"/") + RelativePath;
  if (Extension != nullptr)
  {
    Path += Extension;
  }
  return Path;
}

namespace
{
// Being a local static, the table is made on first use, so a set can be registered even while
// other static objects are still being constructed.
TMap<FName, const ISlateStyle*>& RegisteredStyles()
{
  static TMap<FName, const ISlateStyle*> Styles;
  return Styles;
}
}  // namespace

bool FSlateStyleRegistry::RegisterSlateStyle(const ISlateStyle& InSlateStyle)
{
  const FName& Name = InSlateStyle.GetStyleSetName();
  // The check comes before Add because Add would replace the pointer of the set already registered
  // under the name.
  if (RegisteredStyles().Contains(Name))
  {
    UE_LOG(LogSlateStyle, Error, TEXT("A style set named %s is already registered"), *Name.ToString());
    return false;
  }
  RegisteredStyles().Add(Name, &InSlateStyle);
  return true;
}

void FSlateStyleRegistry::UnRegisterSlateStyle(const ISlateStyle& InSlateStyle)
{
  UnRegisterSlateStyle(InSlateStyle.GetStyleSetName());
}

bool FSlateStyleRegistry::UnRegisterSlateStyle(const FName StyleSetName)
{
  return RegisteredStyles().Remove(StyleSetName) > 0;
}

const ISlateStyle* FSlateStyleRegistry::FindSlateStyle(const FName& InSlateStyleName)
{
  const ISlateStyle* const* Found = RegisteredStyles().Find(InSlateStyleName);
  return Found != nullptr ? *Found : nullptr;
}

FName FCoreStyle::GetStyleSetName()
{
  static const FName Name("CoreStyle");
  return Name;
}

// The lambda runs once, and later calls return the finished set. Nothing inside it may call Get,
// since the static is still being initialised at that point.
const ISlateStyle& FCoreStyle::Get()
{
  static const TUniquePtr<FSlateStyleSet> Style = [] {
    TUniquePtr<FSlateStyleSet> Set(new FSlateStyleSet(GetStyleSetName()));
    // Must precede the brushes: their resource names are built from this root as they are
    // constructed.
    Set->SetContentRoot(u"Slate");
    // Box margins are fractions of the image: 4/32 keeps 0.125 at each side and leaves the middle
    // 0.75 to stretch.
    const FSlateBoxBrush ButtonNormal(FName(Set->RootToContentDir(u"Common/Button", u".png")), FMargin(4.0f / 32.0f));
    const FSlateBoxBrush ButtonHovered(FName(Set->RootToContentDir(u"Common/Button_Hovered", u".png")), FMargin(4.0f / 32.0f));
    const FSlateBoxBrush ButtonPressed(FName(Set->RootToContentDir(u"Common/Button_Pressed", u".png")), FMargin(4.0f / 32.0f));
    const FSlateBoxBrush ButtonDisabled(FName(Set->RootToContentDir(u"Common/Button_Disabled", u".png")), FMargin(4.0f / 32.0f));
    const FSlateImageBrush DownArrow(FName(Set->RootToContentDir(u"Common/ComboArrow", u".png")), FVector2D(8.0f, 8.0f));
    const FSlateBoxBrush MenuBorder(FName(Set->RootToContentDir(u"Common/Menu_Background", u".png")), FMargin(8.0f / 64.0f));
    const FSlateBoxBrush TextBoxNormal(FName(Set->RootToContentDir(u"Common/TextBox", u".png")), FMargin(4.0f / 16.0f));
    const FSlateBoxBrush TextBoxHovered(FName(Set->RootToContentDir(u"Common/TextBox_Hovered", u".png")), FMargin(4.0f / 16.0f));
    const FSlateBoxBrush TextBoxFocused(FName(Set->RootToContentDir(u"Common/TextBox_Active", u".png")), FMargin(4.0f / 16.0f));
    const FSlateBoxBrush SpinBackground(FName(Set->RootToContentDir(u"Common/Spinbox", u".png")), FMargin(4.0f / 16.0f));
    const FSlateBoxBrush SpinHovered(FName(Set->RootToContentDir(u"Common/Spinbox_Hovered", u".png")), FMargin(4.0f / 16.0f));
    const FSlateBoxBrush SpinFill(FName(Set->RootToContentDir(u"Common/Spinbox_Fill", u".png")), FMargin(4.0f / 16.0f));
    const FSlateImageBrush SpinArrows(FName(Set->RootToContentDir(u"Common/SpinArrows", u".png")), FVector2D(12.0f, 12.0f));
    const FSlateImageBrush CheckUnchecked(FName(Set->RootToContentDir(u"Common/CheckBox", u".png")), FVector2D(16.0f, 16.0f));
    const FSlateImageBrush CheckChecked(FName(Set->RootToContentDir(u"Common/CheckBox_Checked", u".png")), FVector2D(16.0f, 16.0f));
    const FSlateImageBrush SliderBar(FName(Set->RootToContentDir(u"Common/Slider_Bar", u".png")), FVector2D(8.0f, 2.0f));
    const FSlateImageBrush SliderThumb(FName(Set->RootToContentDir(u"Common/Button", u".png")), FVector2D(8.0f, 14.0f));
    // 5/12 at each side leaves only the middle 2/12 of the image to stretch.
    const FSlateBoxBrush ProgressBackground(FName(Set->RootToContentDir(u"Common/ProgressBar_Background", u".png")), FMargin(5.0f / 12.0f));
    const FSlateBoxBrush ProgressFill(FName(Set->RootToContentDir(u"Common/ProgressBar_Fill", u".png")), FMargin(5.0f / 12.0f));
    const FSlateImageBrush ProgressMarquee(FName(Set->RootToContentDir(u"Common/ProgressBar_Marquee", u".png")), FVector2D(20.0f, 12.0f),
                                           FSlateColor(), ESlateBrushTileType::Horizontal);

    const FSlateImageBrush AlphaBackground(FName(Set->RootToContentDir(u"Common/Checker", u".png")), FVector2D(16.0f, 16.0f),
                                           FSlateColor(), ESlateBrushTileType::Both);

    for (const auto& [Name, Brush] : {std::pair<const char*, const FSlateBrush*>{"Button", &ButtonNormal}, {"ComboButton.Arrow", &DownArrow},
                                      {"ColorPicker.AlphaBackground", &AlphaBackground},
                                      {"Menu.Background", &MenuBorder}, {"SpinBox.Background", &SpinBackground},
                                      {"SpinBox.Fill", &SpinFill}, {"SpinBox.Arrows", &SpinArrows}})
    {
      // The locals die with the lambda, so the set gets its own heap copy. Copying to the base
      // type loses nothing, as the derived brushes add only constructors. It also selects the
      // right overload: a pointer to a derived brush would match the widget style template
      // instead.
      Set->Set(FName(Name), new FSlateBrush(*Brush));
    }

    // Normal and pressed padding both add up to 4 vertically (2 + 2 and 3 + 1), so pressing moves
    // the content down by 1 without changing the space the button needs.
    const FButtonStyle Button =
        FButtonStyle().SetNormal(ButtonNormal).SetHovered(ButtonHovered).SetPressed(ButtonPressed).SetDisabled(ButtonDisabled)
            .SetNormalPadding(FMargin(2.0f, 2.0f, 2.0f, 2.0f)).SetPressedPadding(FMargin(2.0f, 3.0f, 2.0f, 1.0f));
    Set->Set("Button", Button);
    Set->Set("NormalText", FTextBlockStyle().SetFont(FSlateFontInfo("Default", 9)));
    Set->Set("ComboBox", FComboBoxStyle().SetComboButtonStyle(FComboButtonStyle()
                                                                  .SetButtonStyle(Button)
                                                                  .SetDownArrowImage(DownArrow)
                                                                  .SetMenuBorderBrush(MenuBorder)
                                                                  .SetMenuBorderPadding(FMargin(0.0f))));
    // The inactive fill is a brush that draws nothing, and the text colour is resolved from the
    // parent's foreground when painted.
    Set->Set("SpinBox", FSpinBoxStyle()
                            .SetBackgroundBrush(SpinBackground)
                            .SetHoveredBackgroundBrush(SpinHovered)
                            .SetActiveFillBrush(SpinFill)
                            .SetInactiveFillBrush(FSlateNoResource())
                            .SetArrowsImage(SpinArrows)
                            .SetForegroundColor(FSlateColor::UseForeground())
                            .SetTextPadding(FMargin(1.0f)));
    // Hovered and pressed reuse the plain images, so the box changes its look only between
    // unchecked and checked.
    Set->Set("Checkbox", FCheckBoxStyle()
                             .SetUncheckedImage(CheckUnchecked)
                             .SetUncheckedHoveredImage(CheckUnchecked)
                             .SetUncheckedPressedImage(CheckUnchecked)
                             .SetCheckedImage(CheckChecked)
                             .SetCheckedHoveredImage(CheckChecked)
                             .SetCheckedPressedImage(CheckChecked));
    Set->Set("Slider", FSliderStyle().SetNormalBarImage(SliderBar).SetDisabledBarImage(SliderBar).SetNormalThumbImage(SliderThumb)
                           .SetDisabledThumbImage(SliderThumb));
    Set->Set("NormalEditableTextBox", FEditableTextBoxStyle()
                                          .SetBackgroundImageNormal(TextBoxNormal)
                                          .SetBackgroundImageHovered(TextBoxHovered)
                                          .SetBackgroundImageFocused(TextBoxFocused)
                                          .SetBackgroundImageReadOnly(TextBoxNormal));
    Set->Set("ProgressBar", FProgressBarStyle().SetBackgroundImage(ProgressBackground).SetFillImage(ProgressFill).SetMarqueeImage(ProgressMarquee));
    Set->Set("Window", FWindowStyle().SetCloseButtonStyle(Button));
    return Set;
  }();
  return *Style;
}
