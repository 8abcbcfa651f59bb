// The encoder's command lines of both exports: the input's rate before the input (the pipe, or the
// panoramic frame files relative to the export folder), and the H.264 level chosen by frame size.
#include "Containers/StringConv.h"
#include "SExportVideoWidget.h"

#include <gtest/gtest.h>

namespace
{
// Compares whole command lines character by character for a pipe input and for numbered image
// files, then checks the level choice alone over a table of sizes. The first -framerate belongs to
// the input because ffmpeg applies options to the file that follows them; the later -r belongs to
// the output. Both halves meet in the level text, which the command line must carry for its own
// frame size.
TEST(ExportEncoderCommand, RateBeforeTheInputAndTheSmallestLevelThatAdmitsTheSize)
{
  EXPECT_EQ(ToUtf8(SExportVideoWidget::BuildEncoderCommandLine(TEXT("\\\\.\\Pipe\\20261219072254"), 1920, 1080,
                                                               TEXT("Lumarelle_20261219072254.mp4"))),
            "-framerate 30 -i \\\\.\\Pipe\\20261219072254 -c:v libx264 -profile:v high -level 4.2 -r 30 "
            "-pix_fmt yuv420p -crf 18 -preset slower Lumarelle_20261219072254.mp4");
  EXPECT_EQ(ToUtf8(SExportVideoWidget::BuildEncoderCommandLine(SExportVideoWidget::PanoramaInputPattern(), 4096, 2048,
                                                               TEXT("Lumarelle_20261219072254_1.mp4"))),
            "-framerate 30 -i temp/HighresScreenshot%5d.jpeg -c:v libx264 -profile:v high -level 5.1 -r 30 "
            "-pix_fmt yuv420p -crf 18 -preset slower Lumarelle_20261219072254_1.mp4");
  EXPECT_EQ(ToUtf8(SExportVideoWidget::BuildEncoderCommandLine(SExportVideoWidget::PanoramaInputPattern(), 2048, 1024,
                                                               TEXT("v.mp4"))),
            "-framerate 30 -i temp/HighresScreenshot%5d.jpeg -c:v libx264 -profile:v high -level 4.2 -r 30 "
            "-pix_fmt yuv420p -crf 18 -preset slower v.mp4");
  struct FCase
  {
    int32 Width;
    int32 Height;
    const char* Level;
  };
  // The limits count 16x16 blocks: 2048x1088 is 128 * 68 = 8704, the most level 4.2 admits, and
  // 2048x1104 is 8832, so it needs 5. Blocks per second matter too: at 30 frames 4096x2048 gives
  // 983040, exactly the bound of 5.1, while 4096x2160 gives 1036800 and needs 5.2. Small sizes
  // stay at 4.2.
  const FCase Cases[] = {{320, 180, "4.2"}, {1920, 1080, "4.2"}, {2048, 1088, "4.2"}, {2048, 1104, "5"},
                         {2560, 1440, "5"}, {4096, 2048, "5.1"}, {4096, 2160, "5.2"}, {7680, 4320, "6"}};
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height));
    EXPECT_EQ(ToUtf8(SExportVideoWidget::EncoderLevelFor(Case.Width, Case.Height)), Case.Level);
  }
}
}  // namespace
