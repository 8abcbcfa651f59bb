/*
 * Keeps one replaceable source of display modes and, on request, turns what it returns into a
 * sorted list without duplicates or empty sizes.
 */
#include "RHI.h"

#include <algorithm>
#include <tuple>

namespace
{
std::function<FScreenResolutionArray()>& DisplayModesSource()
{
  static std::function<FScreenResolutionArray()> Source;
  return Source;
}
}  // namespace

void RHISetDisplayModesSource(std::function<FScreenResolutionArray()> Source)
{
  DisplayModesSource() = std::move(Source);
}

bool RHIGetAvailableResolutions(FScreenResolutionArray& Resolutions, bool bIgnoreRefreshRate)
{
  Resolutions.Reset();
  FScreenResolutionArray Modes = DisplayModesSource() ? DisplayModesSource()() : FScreenResolutionArray();
  auto Key = [](const FScreenResolutionRHI& Mode) { return std::make_tuple(Mode.Width, Mode.Height, Mode.RefreshRate); };
  // Sorting puts equal modes side by side, so comparing with the last one added finds duplicates.
  // With the rate ignored, 1920x1080 at 60 and at 144 both get rate 0 and the second is dropped.
  std::sort(Modes.GetData(), Modes.GetData() + Modes.Num(),
            [&Key](const FScreenResolutionRHI& A, const FScreenResolutionRHI& B) { return Key(A) < Key(B); });
  for (FScreenResolutionRHI Mode : Modes)
  {
    if (Mode.Width == 0 || Mode.Height == 0)
    {
      continue;
    }
    if (bIgnoreRefreshRate)
    {
      Mode.RefreshRate = 0;
    }
    if (Resolutions.Num() == 0 || Key(Resolutions.Last()) != Key(Mode))
    {
      Resolutions.Add(Mode);
    }
  }
  return Resolutions.Num() > 0;
}
