// ISlateStyle: a named set of widget styles and brushes looked up by name. FSlateStyleSet is the
// plain set that code fills; FSlateStyleRegistry keeps the sets the program registered, one per
// name; FCoreStyle is the layer's own set of default styles ("ComboBox", "SpinBox", ...).
#pragma once

#include "Containers/Map.h"
#include "Containers/String.h"
#include "Styling/SlateWidgetStyles.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"

#include <memory>

class ISlateStyle
{
public:
  virtual ~ISlateStyle() = default;

  virtual const FName& GetStyleSetName() const = 0;
  /** The style stored under the name when it is of the type; null otherwise. */
  virtual const FSlateWidgetStyle* FindWidgetStyle(const FName& StyleName, const FName& DesiredTypeName) const = 0;
  /** The brush stored under the name, or null. */
  virtual const FSlateBrush* GetOptionalBrush(const FName& PropertyName) const = 0;

  /** The style of type T stored under the name (joined with Specifier when given); T's default
   *  when the set holds none or holds one of another type. The result lives as long as the set. */
  template <typename WidgetStyleType>
  const WidgetStyleType& GetWidgetStyle(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const
  {
    const FName Name = Specifier != nullptr ? Join(PropertyName, Specifier) : PropertyName;
    const FSlateWidgetStyle* Found = FindWidgetStyle(Name, WidgetStyleType::TypeName);
    return Found != nullptr ? static_cast<const WidgetStyleType&>(*Found) : WidgetStyleType::GetDefault();
  }

  /** The brush under the name; a shared brush that draws nothing when there is none. */
  const FSlateBrush* GetBrush(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const;
  static const FSlateBrush* GetNoBrush();

protected:
  static FName Join(const FName& PropertyName, const ANSICHAR* Specifier);
};

class FSlateStyleSet : public ISlateStyle
{
public:
  explicit FSlateStyleSet(const FName& InStyleSetName) : StyleSetName(InStyleSetName) {}

  const FName& GetStyleSetName() const override { return StyleSetName; }
  const FSlateWidgetStyle* FindWidgetStyle(const FName& StyleName, const FName& DesiredTypeName) const override;
  const FSlateBrush* GetOptionalBrush(const FName& PropertyName) const override;

  /** Stores a copy of the style under the name, replacing what was there. */
  template <typename WidgetStyleType>
  void Set(const FName& StyleName, const WidgetStyleType& InStyle)
  {
    WidgetStyles.Add(StyleName, std::make_shared<WidgetStyleType>(InStyle));
  }
  /** Takes the brush over, replacing what was there. */
  void Set(const FName& PropertyName, FSlateBrush* InBrush);

  /** Where the set's image files lie ("/Game/..." or a folder); RootToContentDir joins a file to it. */
  void SetContentRoot(const FString& InContentRootDir) { ContentRootDir = InContentRootDir; }
  FString RootToContentDir(const FString& RelativePath, const TCHAR* Extension = nullptr) const;

protected:
  FName StyleSetName;
  FString ContentRootDir;
  TMap<FName, std::shared_ptr<FSlateWidgetStyle>> WidgetStyles;
  TMap<FName, std::shared_ptr<FSlateBrush>> Brushes;
};

class FSlateStyleRegistry
{
public:
  /** Registers the set under its name; a second set under a name already registered is refused
   *  with an error in the log, and false. */
  static bool RegisterSlateStyle(const ISlateStyle& InSlateStyle);
  /** Removes the set registered under the set's name (whichever set that is). */
  static void UnRegisterSlateStyle(const ISlateStyle& InSlateStyle);
  /** Removes the set registered under the name; false when there was none. */
  static bool UnRegisterSlateStyle(const FName StyleSetName);
  static const ISlateStyle* FindSlateStyle(const FName& InSlateStyleName);
};

class FCoreStyle
{
public:
  /** The layer's default styles, made on first use: "ComboBox", "SpinBox", "Checkbox", "Slider",
   *  "NormalEditableTextBox", "ProgressBar", "Window", "Button", "NormalText", the brushes they use
   *  and the tiled checker "ColorPicker.AlphaBackground" drawn behind translucent colours. */
  static const ISlateStyle& Get();
  static FName GetStyleSetName();
};
