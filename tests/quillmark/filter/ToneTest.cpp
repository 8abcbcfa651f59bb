// The histogram tone corrections against a per-pixel reference that counts the histogram here,
// finds the clipping points by the cumulative counts and maps each byte by the stretch rule; and
// the values of the stretch worked by hand; the fast schedules against the straight computation.
#include "filter/tone.h"

#include "BufferCalls.h"
#include "Schedules.h"
#include "quillmark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace quillmark::test {
namespace {

// The first value whose count of values at or below it reaches `threshold`, or -1.
int ClipPoint(const PixelBuffer& picture, int c, float threshold) {
  std::array<long, 256> counts{};
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) ++counts[picture.At(x, y, c)];
  long below = 0;
  for (int v = 0; v < 256; ++v) {
    below += counts[v];
    if (threshold <= float(below)) return v;
  }
  return -1;
}

// The stretch of byte v between the levels low and high.
int Stretch(int v, int low, int high) {
  if (v < low) return 0;
  if (v > high) return 255;
  if (low == high) return 0;
  const float ramp = (float(v) - float(low)) / (float(high) - float(low)) * 255.0f;
  return std::clamp(int(std::nearbyint(ramp)), 0, 255);  // ties to even
}

struct Levels {
  int Low, High;
};

Levels ChannelLevels(const PixelBuffer& picture, int c, float clip) {
  const float pixels = float(picture.Width * picture.Height);
  return {ClipPoint(picture, c, pixels * clip), ClipPoint(picture, c, (1 - clip) * pixels)};
}

PixelBuffer AutoLevelReference(const PixelBuffer& picture, float clip) {
  PixelBuffer out = MakeBuffer(picture.Width, picture.Height, 3, picture.Width * 3, 0);
  for (int c = 0; c < 3; ++c) {
    const Levels levels = ChannelLevels(picture, c, clip);
    for (int y = 0; y < picture.Height; ++y)
      for (int x = 0; x < picture.Width; ++x)
        out.At(x, y, c) = uchar(Stretch(picture.At(x, y, c), levels.Low, levels.High));
  }
  return out;
}

PixelBuffer AutoContrastReference(const PixelBuffer& picture, float clip) {
  int low = 255, high = 0;
  for (int c = 0; c < 3; ++c) {
    const Levels levels = ChannelLevels(picture, c, clip);
    low = std::min(low, levels.Low);
    high = std::max(high, levels.High);
  }
  PixelBuffer out = MakeBuffer(picture.Width, picture.Height, 3, picture.Width * 3, 0);
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x)
      for (int c = 0; c < 3; ++c) out.At(x, y, c) = uchar(Stretch(picture.At(x, y, c), low, high));
  return out;
}

// Clip fractions: none, the usual ones, a low level past the high one, and beyond 0 to 1, where
// the clipping points become -1 and 0.
const double kClips[] = {0.0, 0.001, 0.01, 0.05, 0.3, 0.6, 1.0, 1.5, -0.2};

TEST(AutoLevel, StretchesEachChannelBetweenItsClippingPoints) {
  const PixelBuffer picture = MakePicture(64, 48, 3, 64 * 3, 21);
  for (const double clip : kClips) {
    SCOPED_TRACE(clip);
    const PixelBuffer result = Apply(picture, [clip](auto... a) { AutoLevel(a..., clip); });
    EXPECT_EQ(BgrBytes(result), BgrBytes(AutoLevelReference(picture, float(clip))));
  }
}

TEST(AutoContrast, StretchesAllChannelsBetweenTheOuterClippingPoints) {
  const PixelBuffer picture = MakePicture(64, 48, 3, 64 * 3, 22);
  for (const double clip : kClips) {
    SCOPED_TRACE(clip);
    const PixelBuffer result = Apply(picture, [clip](auto... a) { AutoContrast(a..., clip); });
    EXPECT_EQ(BgrBytes(result), BgrBytes(AutoContrastReference(picture, float(clip))));
  }
}

// A picture whose every channel runs 10 to 200 and holds 10, 100 and 200.
PixelBuffer SpanPicture() {
  PixelBuffer picture = MakeBuffer(20, 10, 3, 60, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c) picture.At(x, y, c) = uchar(10 + (x * 10 + y + c * 3) % 191);
  return picture;
}

TEST(ToneCorrection, ClipZeroStretchesFromBlackToTheBrightestValue) {
  // Low level 0 (reached by the empty bin 0), high level 200: v becomes v * 255 / 200.
  const PixelBuffer picture = SpanPicture();
  const PixelBuffer results[] = {Apply(picture, [](auto... a) { AutoLevel(a..., 0.0); }),
                                 Apply(picture, [](auto... a) { AutoContrast(a..., 0.0); })};
  for (const PixelBuffer& result : results) {
    int checked = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x)
        for (int c = 0; c < 3; ++c) {
          const int v = picture.At(x, y, c);
          // 100 * 1.275 = 127.5 ties to 128; 10 * 1.275 = 12.75 -> 13; 200 -> 255.
          const int expected = v == 100 ? 128 : v == 10 ? 13 : v == 200 ? 255 : -1;
          if (expected < 0) continue;
          EXPECT_EQ(result.At(x, y, c), expected) << v;
          ++checked;
        }
    EXPECT_GE(checked, 9);
  }
}

TEST(ToneCorrection, OnePercentClipMapsTheOnePercentPointsToBlackAndWhite) {
  // 100 x 10 pixels: values 50..149 ten times each; in green two of them are outliers below and
  // two above. The 1 % points (10 pixels from each end) are 50 and 148 (149 in green).
  PixelBuffer picture = MakeBuffer(100, 10, 3, 300, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 100; ++x)
      for (int c = 0; c < 3; ++c) picture.At(x, y, c) = uchar(50 + x);
  picture.At(0, 0, 1) = 0;
  picture.At(1, 0, 1) = 3;
  picture.At(98, 9, 1) = 250;
  picture.At(99, 9, 1) = 255;
  const PixelBuffer level = Apply(picture, [](auto... a) { AutoLevel(a..., 0.01); });
  const PixelBuffer contrast = Apply(picture, [](auto... a) { AutoContrast(a..., 0.01); });
  for (const PixelBuffer* result : {&level, &contrast}) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(result->At(0, 5, c), 0) << c;     // 50
      EXPECT_EQ(result->At(99, 5, c), 255) << c;  // 149
    }
    EXPECT_EQ(result->At(0, 0, 1), 0);
    EXPECT_EQ(result->At(99, 9, 1), 255);
  }
}

TEST(ToneCorrection, UniformColourBecomesBlackPerChannelOrARampAcrossChannels) {
  const PixelBuffer picture = Uniform(7, 5, 50, 100, 200);
  for (const double clip : {0.01, 0.5, 0.99}) {
    SCOPED_TRACE(clip);
    const PixelBuffer level = Apply(picture, [clip](auto... a) { AutoLevel(a..., clip); });
    EXPECT_EQ(BgrBytes(level), BgrBytes(Uniform(7, 5, 0, 0, 0)));
    // Levels 50 and 200 for all channels: 100 goes to 50 / 150 * 255 = 85.
    const PixelBuffer contrast = Apply(picture, [clip](auto... a) { AutoContrast(a..., clip); });
    EXPECT_EQ(BgrBytes(contrast), BgrBytes(Uniform(7, 5, 0, 85, 255)));
  }
  // One table for all channels keeps greys grey: a grey picture has low = high and turns black.
  const PixelBuffer grey =
      Apply(Uniform(7, 5, 90, 90, 90), [](auto... a) { AutoContrast(a..., 0.01); });
  EXPECT_EQ(BgrBytes(grey), BgrBytes(Uniform(7, 5, 0, 0, 0)));
}

TEST(ToneCorrection, ClipBeyondSinglePrecisionActsAsAnyClipOutsideZeroToOne) {
  // Beyond 1 the low point is -1 and the high point 0; below 0 they are 0 and -1.
  const PixelBuffer picture = MakePicture(16, 12, 3, 48);
  for (const auto& [huge, outside] : {std::pair{1e300, 2.0}, std::pair{-1e300, -1.0}}) {
    SCOPED_TRACE(huge);
    EXPECT_EQ(Apply(picture, [huge](auto... a) { AutoLevel(a..., huge); }).Bytes,
              Apply(picture, [outside](auto... a) { AutoLevel(a..., outside); }).Bytes);
    EXPECT_EQ(Apply(picture, [huge](auto... a) { AutoContrast(a..., huge); }).Bytes,
              Apply(picture, [outside](auto... a) { AutoContrast(a..., outside); }).Bytes);
  }
}

TEST(ToneCorrection, RefusesAClipThatIsNotANumber) {
  const PixelBuffer picture = MakePicture(16, 12, 3, 48);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(RefusalCode(picture, [nan](auto... a) { AutoLevel(a..., nan); }), cv::Error::StsAssert);
  EXPECT_EQ(RefusalCode(picture, [nan](auto... a) { AutoContrast(a..., nan); }),
            cv::Error::StsAssert);
}

TEST(ToneSchedules, FastHistogramsAndTablesGiveTheStraightBytes) {
  for (const NamedPicture& picture : SchedulePictures()) {
    for (const float clip : {0.0f, 0.01f, 0.3f, 1.5f, -0.2f}) {
      SCOPED_TRACE(testing::Message() << picture.Name << ", clip " << clip);
      EXPECT_TRUE(Identical(AutoLevelImage(picture.Bgr, clip, Schedule::Straight),
                            AutoLevelImage(picture.Bgr, clip, Schedule::Fast)));
      EXPECT_TRUE(Identical(AutoContrastImage(picture.Bgr, clip, Schedule::Straight),
                            AutoContrastImage(picture.Bgr, clip, Schedule::Fast)));
    }
  }
}

}  // namespace
}  // namespace quillmark::test
