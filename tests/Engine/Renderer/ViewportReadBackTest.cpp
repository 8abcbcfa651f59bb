// The viewport's read-back as the video export calls it: a rectangle (empty for the whole
// viewport) and read flags, inside render commands that bracket the frame, with or without a
// render thread.
#include "RenderingThread.h"

#include "Engine/GameViewportClient.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// A surface of known pixels: pixel (x, y) has R = x, G = y.
class FPatternViewport : public FViewport
{
public:
  // InSurfaceShortBy cuts that many pixels off the end of the surface, so any value above 0 gives
  // a pixel count that disagrees with the size handed to the base class.
  explicit FPatternViewport(FIntPoint InSize, int32 InSurfaceShortBy = 0) : FViewport(InSize), SurfaceShortBy(InSurfaceShortBy) {}

  // The thread check is folded into the recorded text, so a call off the render thread fails the
  // later comparison with "begin".
  void BeginRenderFrame(FRHICommandListImmediate&) override { Events.push_back(IsInRenderingThread() ? "begin" : "begin off thread"); }
  void EndRenderFrame(FRHICommandListImmediate&, bool bShouldPresent, bool bLockToVsync) override
  {
    // Either flag being true changes the text, so a plain "end" shows that both arrived as false.
    Events.push_back(bShouldPresent || bLockToVsync ? "end presenting" : "end");
  }

  std::vector<std::string> Events;

protected:
  bool ReadWholeSurface(TArray<FColor>& OutImageData) override
  {
    // Rows are filled top to bottom with X running fastest, so in the 8 x 5 viewport pixel (2, 1)
    // sits at index 1 * 8 + 2 = 10.
    for (int32 Y = 0; Y < GetSizeXY().Y; ++Y)
    {
      for (int32 X = 0; X < GetSizeXY().X; ++X)
      {
        OutImageData.Add(FColor(static_cast<uint8>(X), static_cast<uint8>(Y), 7, 255));
      }
    }
    OutImageData.SetNum(OutImageData.Num() - SurfaceShortBy);
    // Success is reported even for a shortened surface, so a refusal has to come from the caller
    // comparing the pixel count with the size.
    return true;
  }

private:
  int32 SurfaceShortBy;
};

TEST(ViewportReadBack, RectanglesReadTheirPixelsAndOutsideOnesAreRefused)
{
  FPatternViewport Viewport(FIntPoint(8, 5));
  struct FCase
  {
    FIntRect Rect;
    bool bRead;
    FIntRect Expected;
  };
  // The all-zero rectangle means the whole viewport, yet the empty (3,3)-(3,4) is refused. The
  // other refusals are one column past the right edge, a negative left edge, and a left edge
  // beyond the right one. (7,4)-(8,5) is the last pixel alone, as Max is exclusive.
  const FCase Cases[] = {
    {FIntRect(0, 0, 0, 0), true, FIntRect(0, 0, 8, 5)},
    {FIntRect(0, 0, 8, 5), true, FIntRect(0, 0, 8, 5)},
    {FIntRect(2, 1, 5, 4), true, FIntRect(2, 1, 5, 4)},
    {FIntRect(7, 4, 8, 5), true, FIntRect(7, 4, 8, 5)},
    {FIntRect(0, 0, 9, 5), false, FIntRect()},
    {FIntRect(-1, 0, 3, 3), false, FIntRect()},
    {FIntRect(4, 2, 2, 4), false, FIntRect()},
    {FIntRect(3, 3, 3, 4), false, FIntRect()},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(testing::Message() << Case.Rect.Min.X << "," << Case.Rect.Min.Y << " " << Case.Rect.Max.X << "," << Case.Rect.Max.Y);
    TArray<FColor> Pixels;
    // A leftover pixel shows that the array is replaced, not appended to. For a refused rectangle
    // the expected area is 0, so it must be emptied as well.
    Pixels.Add(FColor(1, 2, 3, 4));
    EXPECT_EQ(Viewport.ReadPixels(Pixels, FReadSurfaceDataFlags(), Case.Rect), Case.bRead);
    // This has to stop the test on a mismatch, because the loops below index Pixels by the
    // expected area.
    ASSERT_EQ(Pixels.Num(), Case.Expected.Area());
    int32 Index = 0;
    for (int32 Y = Case.Expected.Min.Y; Y < Case.Expected.Max.Y; ++Y)
    {
      for (int32 X = Case.Expected.Min.X; X < Case.Expected.Max.X; ++X)
      {
        EXPECT_EQ(Pixels[Index++], FColor(static_cast<uint8>(X), static_cast<uint8>(Y), 7, 255));
      }
    }
  }
  // The flags describe the request and change no pixel.
  TArray<FColor> Whole;
  TArray<FColor> Flagged;
  ASSERT_TRUE(Viewport.ReadPixels(Whole));
  ASSERT_TRUE(Viewport.ReadPixels(Flagged, FReadSurfaceDataFlags(RCM_MinMax, CubeFace_PosX)));
  EXPECT_EQ(Flagged, Whole);

  // A surface that does not match the viewport's size, and a viewport nothing draws.
  FPatternViewport Short(FIntPoint(8, 5), 1);
  TArray<FColor> Pixels;
  // The surface holds 39 pixels where 8 * 5 = 40 are needed.
  EXPECT_FALSE(Short.ReadPixels(Pixels));
  EXPECT_EQ(Pixels.Num(), 0);
  // The base class is used directly, without an override of ReadWholeSurface to supply pixels.
  FViewport Plain(FIntPoint(4, 4));
  EXPECT_FALSE(Plain.ReadPixels(Pixels));
}

// The parameter says whether a render thread is started before the frame's commands are queued.
class ViewportRenderFrameTest : public testing::TestWithParam<bool>
{
protected:
  // Stops the thread even when a failed assertion leaves the test before its own stop call.
  void TearDown() override { StopRenderingThread(); }
};

TEST_P(ViewportRenderFrameTest, RenderCommandsBracketTheReadBack)
{
  if (GetParam())
  {
    StartRenderingThread();
  }
  EXPECT_EQ(GIsThreadedRendering, GetParam());
  FPatternViewport Viewport(FIntPoint(4, 3));
  FViewport* ExportViewport = &Viewport;
  // The pointer is passed as the base type, so the call goes through the virtual method.
  // RHICmdList is not declared here; the command macro has to provide it to the body.
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(BeginDrawingCommand, FViewport*, Target, ExportViewport, { Target->BeginRenderFrame(RHICmdList); });
  TArray<FColor> Pixels;
  // This is called directly between the two queued commands, not queued itself. The empty
  // rectangle yields 4 * 3 = 12 pixels.
  EXPECT_TRUE(ExportViewport->ReadPixels(Pixels, FReadSurfaceDataFlags(), FIntRect(0, 0, 0, 0)));
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(EndDrawingCommand, FViewport*, Target, ExportViewport, { Target->EndRenderFrame(RHICmdList, false, false); });
  // The render thread appends to Events and uses the local Viewport, so both commands must be
  // finished before the checks read the list.
  FlushRenderingCommands();
  EXPECT_EQ(Pixels.Num(), 12);
  EXPECT_EQ(Viewport.Events, (std::vector<std::string>{"begin", "end"}));
  StopRenderingThread();
  EXPECT_FALSE(GIsThreadedRendering);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutRenderThread, ViewportRenderFrameTest, testing::Bool());
}  // namespace
