// SComboBox<OptionType>: a button showing the chosen option; a click opens a popup list with one row
// per option of OptionsSource (read each time the list opens), each row made by OnGenerateWidget.
// Clicking a row closes the list and, when the row's option differs (by pointer for shared pointers)
// from the selection, makes it the selection and reports it with ESelectInfo::OnMouseClick.
// SetSelectedItem and ClearSelection select directly (ESelectInfo::Direct) under the same rule.
#pragma once

#include "SlateCore.h"
#include "Styling/SlateWidgetStyles.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SBoxPanel.h"

template <typename OptionType>
class SComboBox;

/** One row of a combo box's open list; a click on it chooses its option. */
template <typename OptionType>
class SComboRow : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SComboRow) {}
    SLATE_DEFAULT_SLOT(FArguments, Content)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs, const TSharedRef<SComboBox<OptionType>>& InOwner, const OptionType& InItem)
  {
    Owner = InOwner;
    Item = InItem;
    ChildSlot[InArgs._Content.Widget];
  }

  const OptionType& GetItem() const { return Item; }

  FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& MouseEvent) override
  {
    return MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton ? FReply::Handled() : FReply::Unhandled();
  }

  FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
  {
    if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
    {
      return FReply::Unhandled();
    }
    if (const TSharedPtr<SComboBox<OptionType>> PinnedOwner = Owner.Pin())
    {
      PinnedOwner->OnRowChosen(Item);
    }
    return FReply::Handled();
  }

private:
  TWeakPtr<SComboBox<OptionType>> Owner;
  OptionType Item{};
};

template <typename OptionType>
class SComboBox : public SCompoundWidget
{
public:
  DECLARE_DELEGATE_RetVal_OneParam(TSharedRef<SWidget>, FOnGenerateWidget, OptionType);
  DECLARE_DELEGATE_TwoParams(FOnSelectionChanged, OptionType, ESelectInfo::Type);

  SLATE_BEGIN_ARGS(SComboBox)
      : _Content(), _ComboBoxStyle(&FComboBoxStyle::GetDefault()), _ButtonStyle(nullptr), _OptionsSource(nullptr),
        _ContentPadding(FMargin(4.0f, 2.0f)), _ForegroundColor(FSlateColor::UseForeground()), _InitiallySelectedItem(),
        _MaxListHeight(450.0f)
  {
  }
    /** What the closed box shows. */
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_STYLE_ARGUMENT(FComboBoxStyle, ComboBoxStyle)
    /** Overrides the combo box style's button when given. */
    SLATE_STYLE_ARGUMENT(FButtonStyle, ButtonStyle)
    /** The options, owned by the creator; none is an empty list. */
    SLATE_ARGUMENT(const TArray<OptionType>*, OptionsSource)
    SLATE_EVENT(FOnGenerateWidget, OnGenerateWidget)
    SLATE_EVENT(FOnSelectionChanged, OnSelectionChanged)
    SLATE_EVENT(FSimpleDelegate, OnComboBoxOpening)
    SLATE_ATTRIBUTE(FMargin, ContentPadding)
    SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
    SLATE_ARGUMENT(OptionType, InitiallySelectedItem)
    SLATE_ARGUMENT(float, MaxListHeight)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs)
  {
    Style = InArgs._ComboBoxStyle ? InArgs._ComboBoxStyle : &FComboBoxStyle::GetDefault();
    OptionsSource = InArgs._OptionsSource;
    OnGenerateWidget = InArgs._OnGenerateWidget;
    OnSelectionChanged = InArgs._OnSelectionChanged;
    OnComboBoxOpening = InArgs._OnComboBoxOpening;
    SelectedItem = InArgs._InitiallySelectedItem;
    SetForegroundColor(InArgs._ForegroundColor);

    const FButtonStyle* Button = InArgs._ButtonStyle ? InArgs._ButtonStyle : &Style->ComboButtonStyle.ButtonStyle;
    ChildSlot[SAssignNew(ComboButton, SButton)
                  .ButtonStyle(Button)
                  .ContentPadding(InArgs._ContentPadding)
                  .OnClicked(this, &SComboBox::OnButtonClicked)[InArgs._Content.Widget]];
  }

  const OptionType& GetSelectedItem() const { return SelectedItem; }

  /** Selects InSelectedItem directly; reported when it differs from the selection. */
  void SetSelectedItem(OptionType InSelectedItem) { HandleSelection(InSelectedItem, ESelectInfo::Direct); }
  /** Selects nothing; reported when something was selected. */
  void ClearSelection() { HandleSelection(OptionType(), ESelectInfo::Direct); }

  bool IsOpen() const { return Menu.IsValid(); }
  void SetIsOpen(bool bOpen)
  {
    if (bOpen && !IsOpen())
    {
      Open();
    }
    else if (!bOpen && IsOpen())
    {
      Close();
    }
  }
  /** The row widgets of the open list, in option order. */
  const TArray<TSharedRef<SComboRow<OptionType>>>& GetRows() const { return Rows; }
  void RefreshOptions()
  {
    if (IsOpen())
    {
      Close();
      Open();
    }
  }

  void OnRowChosen(const OptionType& Item) { HandleSelection(Item, ESelectInfo::OnMouseClick); }

private:
  FReply OnButtonClicked()
  {
    SetIsOpen(!IsOpen());
    return FReply::Handled();
  }

  void HandleSelection(const OptionType& ProposedSelection, ESelectInfo::Type SelectInfo)
  {
    if (SelectInfo == ESelectInfo::OnNavigation)
    {
      return;
    }
    // The list closes even when the chosen option was already selected.
    SetIsOpen(false);
    if (!(ProposedSelection == SelectedItem))
    {
      SelectedItem = ProposedSelection;
      OnSelectionChanged.ExecuteIfBound(ProposedSelection, SelectInfo);
    }
  }

  void Open()
  {
    if (!FSlateApplication::IsInitialized())
    {
      return;
    }
    OnComboBoxOpening.ExecuteIfBound();
    Rows.Reset();
    TSharedRef<SVerticalBox> List = SNew(SVerticalBox);
    const TSharedRef<SComboBox> Self = StaticCastSharedRef<SComboBox>(this->AsShared());
    if (OptionsSource != nullptr)
    {
      for (const OptionType& Option : *OptionsSource)
      {
        const TSharedRef<SWidget> RowContent = OnGenerateWidget.IsBound() ? OnGenerateWidget.Execute(Option) : SNullWidget::NullWidget;
        const TSharedRef<SComboRow<OptionType>> Row = SNew(SComboRow<OptionType>, Self, Option)[RowContent];
        Rows.Add(Row);
        List->AddSlot().AutoHeight()[Row];
      }
    }
    FSlateApplication& Application = FSlateApplication::Get();
    const FWidgetPath Path = Application.FindPathToWidget(*this);
    FVector2D Location = Application.GetCursorPos();
    if (Path.Widgets.Num() > 0)
    {
      const FGeometry& MyGeometry = Path.Widgets.Last().Geometry;
      Location = MyGeometry.LocalToAbsolute(FVector2D(0.0f, MyGeometry.GetLocalSize().Y));
    }
    const TSharedRef<SWidget> MenuContent =
        SNew(SBorder).BorderImage(&Style->ComboButtonStyle.MenuBorderBrush).Padding(Style->ComboButtonStyle.MenuBorderPadding)[List];
    Menu = Application.PushMenu(this->AsShared(), MenuContent, Location);
    Menu->GetOnMenuDismissed().BindSP(Self, &SComboBox::OnMenuDismissed);
  }

  void Close()
  {
    const TSharedPtr<FPopupMenu> OpenMenu = Menu;
    Menu.Reset();
    Rows.Reset();
    if (OpenMenu.IsValid() && FSlateApplication::IsInitialized())
    {
      FSlateApplication::Get().DismissMenu(OpenMenu.ToSharedRef());
    }
  }

  void OnMenuDismissed()
  {
    Menu.Reset();
    Rows.Reset();
  }

  const FComboBoxStyle* Style = &FComboBoxStyle::GetDefault();
  const TArray<OptionType>* OptionsSource = nullptr;
  FOnGenerateWidget OnGenerateWidget;
  FOnSelectionChanged OnSelectionChanged;
  FSimpleDelegate OnComboBoxOpening;
  OptionType SelectedItem{};
  TSharedPtr<SButton> ComboButton;
  TSharedPtr<FPopupMenu> Menu;
  TArray<TSharedRef<SComboRow<OptionType>>> Rows;
};
