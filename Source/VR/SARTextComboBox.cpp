/*
 * Wraps a Slate combo box so that its closed box and its rows share one look and one way of
 * getting their text. Texts are bound to getters rather than copied, and go through GetItemText,
 * which prefers the creator's delegate to the string itself. Selection changes come back through
 * OnSelectionChanged, which updates CurrentItem before telling the creator.
 */
#include "SARTextComboBox.h"

namespace
{
constexpr float ItemWidth = 150.0f;
constexpr float ItemHeight = 22.0f;
}  // namespace

void SARTextComboBox::Construct(const FArguments& InArgs)
{
  OnSelectionChangedEvent = InArgs._OnSelectionChanged;
  OnGetItemText = InArgs._OnGetItemText;
  // Must be set before the combo box is built, because MakeTextBox uses it for the closed box's
  // text.
  Font = InArgs._Font;

  SAssignNew(ComboBox, FComboBoxType)
      .ComboBoxStyle(InArgs._ComboBoxStyle)
      .ButtonStyle(InArgs._ButtonStyle)
      .OptionsSource(InArgs._OptionsSource)
      .ForegroundColor(FSlateColor(FLinearColor(FColor::Red)))
      .OnGenerateWidget(this, &SARTextComboBox::OnGenerateItemWidget)
      .OnSelectionChanged(this, &SARTextComboBox::OnSelectionChanged)
      .OnComboBoxOpening(InArgs._OnComboBoxOpening)
      .InitiallySelectedItem(InArgs._InitiallySelectedItem)
      .ContentPadding(InArgs._ContentPadding)[MakeTextBox(SNew(STextBlock).Text(this, &SARTextComboBox::GetSelectedItemText))];
  ChildSlot[ComboBox.ToSharedRef()];

  // Takes over the initial selection, if one was given.
  CurrentItem = ComboBox->GetSelectedItem();
}

TSharedRef<SWidget> SARTextComboBox::MakeTextBox(const TSharedRef<STextBlock>& Text) const
{
  Text->SetColorAndOpacity(FSlateColor(FLinearColor(FColor::Black)));
  Text->SetFont(Font);
  return SNew(SBox).WidthOverride(ItemWidth).HeightOverride(ItemHeight)[Text];
}

TSharedRef<SWidget> SARTextComboBox::OnGenerateItemWidget(TSharedPtr<FString> StringItem)
{
  check(StringItem.IsValid());
  return MakeTextBox(SNew(STextBlock).Text(this, &SARTextComboBox::GetItemText, StringItem));
}

void SARTextComboBox::OnSelectionChanged(TSharedPtr<FString> NewItem, ESelectInfo::Type SelectInfo)
{
  // A cleared selection comes as null: CurrentItem keeps the last option, yet the creator is still
  // told.
  if (NewItem.IsValid())
  {
    CurrentItem = NewItem;
  }
  OnSelectionChangedEvent.ExecuteIfBound(NewItem, SelectInfo);
}

FString SARTextComboBox::GetItemText(TSharedPtr<FString> Item) const
{
  if (!Item.IsValid())
  {
    return FString();
  }
  return OnGetItemText.IsBound() ? OnGetItemText.Execute(Item) : *Item;
}

FString SARTextComboBox::GetSelectedItemText() const
{
  return ComboBox.IsValid() ? GetItemText(ComboBox->GetSelectedItem()) : FString();
}

void SARTextComboBox::ClearSelection()
{
  ComboBox->ClearSelection();
}

void SARTextComboBox::SetSelectedItem(TSharedPtr<FString> Item)
{
  ComboBox->SetSelectedItem(Item);
}
