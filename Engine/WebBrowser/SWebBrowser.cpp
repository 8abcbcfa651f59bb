/*
 * Completes a load inside the call that starts it; Construct and Reload both go through LoadURL,
 * so a load's delegates run before either returns.
 */
#include "SWebBrowser.h"

void SWebBrowser::Construct(const FArguments& InArgs)
{
  ViewportSize = InArgs._ViewportSize;
  OnLoadCompleted = InArgs._OnLoadCompleted;
  OnLoadError = InArgs._OnLoadError;
  OnUrlChanged = InArgs._OnUrlChanged;

  ChildSlot[SNew(SBox)
                .WidthOverride(this, &SWebBrowser::GetPageWidth)
                .HeightOverride(this, &SWebBrowser::GetPageHeight)
                .HAlign(HAlign_Center)
                .VAlign(VAlign_Center)[SAssignNew(PageText, STextBlock)]];

  // Must stay last: LoadURL writes to PageText and fires the delegates set above.
  if (!InArgs._InitialURL.IsEmpty())
  {
    LoadURL(InArgs._InitialURL);
  }
}

void SWebBrowser::LoadURL(FString NewURL)
{
  // NewURL is a copy, so Reload can pass CurrentURL itself and have it moved back here.
  CurrentURL = std::move(NewURL);
  bLoaded = true;
  PageText->SetText(CurrentURL);
  OnUrlChanged.ExecuteIfBound(FText::FromString(CurrentURL));
  OnLoadCompleted.ExecuteIfBound();
}

void SWebBrowser::Reload()
{
  if (bLoaded)
  {
    LoadURL(CurrentURL);
  }
}

FOptionalSize SWebBrowser::GetPageWidth() const
{
  const float Width = GetPageSize().X;
  return Width > 0.0f ? FOptionalSize(Width) : FOptionalSize();
}

FOptionalSize SWebBrowser::GetPageHeight() const
{
  const float Height = GetPageSize().Y;
  return Height > 0.0f ? FOptionalSize(Height) : FOptionalSize();
}
