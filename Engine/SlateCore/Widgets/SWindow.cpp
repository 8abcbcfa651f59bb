/*
 * Stores a window's title, position and client size, and passes requests for its destruction to
 * the application.
 */
#include "Widgets/SWindow.h"

#include "Application/SlateApplication.h"

void SWindow::Construct(const FArguments& InArgs)
{
  Title = InArgs._Title;
  Resize(InArgs._ClientSize);
  ScreenPosition = InArgs._ScreenPosition;
  ChildSlot[InArgs._Content.Widget];
}

void SWindow::Resize(const FVector2D& NewClientSize)
{
  // Each axis is clamped alone: (-5, 300) becomes (0, 300).
  ClientSize = FVector2D(FMath::Max(0.0f, NewClientSize.X), FMath::Max(0.0f, NewClientSize.Y));
}

void SWindow::ReshapeWindow(const FVector2D& NewPosition, const FVector2D& NewClientSize)
{
  MoveWindowTo(NewPosition);
  Resize(NewClientSize);
}

void SWindow::RequestDestroyWindow()
{
  if (FSlateApplication::IsInitialized())
  {
    // AsShared yields an SWidget reference, hence the cast.
    FSlateApplication::Get().RequestDestroyWindow(StaticCastSharedRef<SWindow>(AsShared()));
  }
}
