// SARTextComboBox: the drop-down list of the panels, over an SComboBox of shared strings that the
// creating panel owns. The closed box and every row show one string in a 150 by 22 box; a choice
// is kept in CurrentItem and passed on to the creator.
#pragma once

#include "VR.h"

#include "SlateBasics.h"
#include "Widgets/Input/SComboBox.h"

DECLARE_DELEGATE_RetVal_OneParam(FString, FOnGetItemText, TSharedPtr<FString>);

class SARTextComboBox : public SCompoundWidget
{
public:
  using FComboBoxType = SComboBox<TSharedPtr<FString>>;
  DECLARE_DELEGATE_TwoParams(FOnTextSelectionChanged, TSharedPtr<FString>, ESelectInfo::Type);

  SLATE_BEGIN_ARGS(SARTextComboBox)
      : _ComboBoxStyle(&FCoreStyle::Get().GetWidgetStyle<FComboBoxStyle>("ComboBox")), _ButtonStyle(nullptr), _OptionsSource(nullptr),
        _ContentPadding(FMargin(4.0f, 2.0f, 4.0f, 2.0f)), _InitiallySelectedItem()
  {
  }
    SLATE_STYLE_ARGUMENT(FComboBoxStyle, ComboBoxStyle)
    /** Null lets the combo box style decide. */
    SLATE_STYLE_ARGUMENT(FButtonStyle, ButtonStyle)
    /** The options, owned by the creator and read each time the list opens; none is an empty list. */
    SLATE_ARGUMENT(const TArray<TSharedPtr<FString>>*, OptionsSource)
    SLATE_ATTRIBUTE(FSlateFontInfo, Font)
    SLATE_ATTRIBUTE(FMargin, ContentPadding)
    SLATE_EVENT(FOnTextSelectionChanged, OnSelectionChanged)
    SLATE_EVENT(FSimpleDelegate, OnComboBoxOpening)
    SLATE_ARGUMENT(TSharedPtr<FString>, InitiallySelectedItem)
    /** When bound, the text shown for an option instead of its own string. */
    SLATE_EVENT(FOnGetItemText, OnGetItemText)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** One row of the open list. */
  TSharedRef<SWidget> OnGenerateItemWidget(TSharedPtr<FString> StringItem);
  /** The inner combo box's report: keeps a non-null choice and tells the creator of every one. */
  void OnSelectionChanged(TSharedPtr<FString> NewItem, ESelectInfo::Type SelectInfo);
  FString GetItemText(TSharedPtr<FString> Item) const;
  /** The text of the inner combo box's selection. */
  FString GetSelectedItemText() const;

  void ClearSelection();
  /** Selects Item directly (by pointer, it need not be an option); reported only when it differs
   *  from the current selection. */
  void SetSelectedItem(TSharedPtr<FString> Item);

  const TSharedPtr<FComboBoxType>& GetComboBox() const { return ComboBox; }

  /** The option last chosen; null until a non-null option is chosen. */
  TSharedPtr<FString> CurrentItem;

private:
  /** The 150 by 22 box of the closed box and of each row, around a black text in the widget's font. */
  TSharedRef<SWidget> MakeTextBox(const TSharedRef<STextBlock>& Text) const;

  FOnGetItemText OnGetItemText;
  TSharedPtr<FComboBoxType> ComboBox;
  FOnTextSelectionChanged OnSelectionChangedEvent;
  TAttribute<FSlateFontInfo> Font;
};
