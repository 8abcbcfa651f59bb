// A game-like style record with engine style members, and the containers its assets hold.
#pragma once

#include "SlateCore.h"
#include "Styling/SlateWidgetStyleContainerBase.h"
#include "Styling/SlateWidgetStyles.h"

// FTestStyle nests brushes, button, text and combo box styles and a font, so loading one asset
// exercises several levels of structs. Each container wraps one record and exposes it through
// GetStyle as the common base. GetTypeName then tells which record it is, which lets a lookup
// reject a container of another type.
USTRUCT()
struct FTestStyle : public FSlateWidgetStyle
{
  GENERATED_USTRUCT_BODY(FTestStyle, FSlateWidgetStyle)

  static const FName TypeName;
  const FName GetTypeName() const override { return TypeName; }
  static const FTestStyle& GetDefault()
  {
    // Built on first use and kept for the whole run, so its address identifies the fallback.
    static const FTestStyle Default;
    return Default;
  }

  UPROPERTY(EditAnywhere)
  FSlateBrush DialogBg;
  UPROPERTY(EditAnywhere)
  FButtonStyle DialogButtonYes;
  UPROPERTY(EditAnywhere)
  FTextBlockStyle DialogText;
  UPROPERTY(EditAnywhere)
  FComboBoxStyle SettingComboBoxStyle;
  UPROPERTY(EditAnywhere)
  FSlateFontInfo SettingComboBoxFontStyle;
};

UCLASS()
class UTestWidgetStyle : public USlateWidgetStyleContainerBase
{
  GENERATED_BODY(UTestWidgetStyle, USlateWidgetStyleContainerBase)

public:
  UPROPERTY(EditAnywhere)
  FTestStyle WidgetStyle;

  // Points into this container, so the result must not outlive it.
  const FSlateWidgetStyle* GetStyle() const override { return &WidgetStyle; }
};

UCLASS()
class UTestButtonWidgetStyle : public USlateWidgetStyleContainerBase
{
  GENERATED_BODY(UTestButtonWidgetStyle, USlateWidgetStyleContainerBase)

public:
  UPROPERTY(EditAnywhere)
  FButtonStyle ButtonStyle;

  const FSlateWidgetStyle* GetStyle() const override { return &ButtonStyle; }
};
