// SWebBrowser: the panel that shows a web page inside the user interface. No browser engine runs
// on this system, so the widget keeps the address it was given (InitialURL, LoadURL), shows a plain
// page naming that address, and reports each load as completed at once (OnUrlChanged, then
// OnLoadCompleted). FPlatformProcess::LaunchURL remains the way to open the system's browser.
#pragma once

#include "SlateBasics.h"
#include "Widgets/Input/SEditableTextBox.h"

class SWebBrowser : public SCompoundWidget
{
public:
  SLATE_BEGIN_ARGS(SWebBrowser)
      : _InitialURL(), _ShowControls(true), _ShowAddressBar(false), _SupportsTransparency(false), _ViewportSize(FVector2D::ZeroVector)
  {
  }
    /** The address loaded when the widget is made; empty loads nothing. */
    SLATE_ARGUMENT(FString, InitialURL)
    SLATE_ARGUMENT(bool, ShowControls)
    SLATE_ARGUMENT(bool, ShowAddressBar)
    SLATE_ARGUMENT(bool, SupportsTransparency)
    /** The page's size; zero in either direction takes the page's own size there. */
    SLATE_ATTRIBUTE(FVector2D, ViewportSize)
    SLATE_EVENT(FSimpleDelegate, OnLoadCompleted)
    SLATE_EVENT(FSimpleDelegate, OnLoadError)
    SLATE_EVENT(FOnTextChanged, OnUrlChanged)
  SLATE_END_ARGS()

  void Construct(const FArguments& InArgs);

  /** Shows the address and reports the load: OnUrlChanged with the address, then OnLoadCompleted. */
  void LoadURL(FString NewURL);
  /** The address last loaded; empty before any. */
  FString GetUrl() const { return CurrentURL; }
  /** A page has been loaded. */
  bool IsLoaded() const { return bLoaded; }
  bool IsLoading() const { return false; }
  /** Loads the current address again. */
  void Reload();

private:
  FVector2D GetPageSize() const { return ViewportSize.Get(); }
  FOptionalSize GetPageWidth() const;
  FOptionalSize GetPageHeight() const;

  FString CurrentURL;
  bool bLoaded = false;
  TAttribute<FVector2D> ViewportSize;
  FSimpleDelegate OnLoadCompleted;
  FSimpleDelegate OnLoadError;
  FOnTextChanged OnUrlChanged;
  TSharedPtr<STextBlock> PageText;
};
