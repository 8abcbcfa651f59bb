// The colour balance against the per-pixel reference over every byte value, tonal range and
// sign of amount, the values worked by hand for its curves, and the refusal of a range that the
// amount table does not have.
#include "Schedules.h"
#include "base/ColorBalance.h"
#include "base/ColorBalanceReference.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace quillmark::test {
namespace {

// Every byte value in every channel (in different orders, so that the channels of one pixel
// differ), then pseudo-random pixels, greys and pure colours.
cv::Mat EveryValuePicture() {
  // The 1536 pixels are 256 mixed ones, 256 greys and 1024 pseudo-random ones, the last four of
  // which are overwritten below.
  cv::Mat picture(24, 64, CV_8UC3);
  // The fixed start makes each call return the same picture, so tests can build it separately. The
  // unsigned arithmetic wraps modulo 2^32 by definition.
  uint32_t h = 12345;
  for (int y = 0; y < picture.rows; ++y) {
    for (int x = 0; x < picture.cols; ++x) {
      const int i = y * picture.cols + x;
      cv::Vec3b& p = picture.at<cv::Vec3b>(y, x);
      if (i < 256) {
        // As 7 is odd, i * 7 modulo 256 takes each byte value once, so green is covered as fully
        // as blue and red. Pixel 100 is (100, 188, 155).
        p = cv::Vec3b(uchar(i), uchar((i * 7) % 256), uchar(255 - i));
      } else if (i < 512) {
        p = cv::Vec3b::all(uchar(i - 256));
      } else {
        h = h * 1664525u + 1013904223u;
        // The lowest byte is left out because the low bits of such a generator repeat after short
        // periods.
        p = cv::Vec3b(uchar(h >> 8), uchar(h >> 16), uchar(h >> 24));
      }
    }
  }
  // Red, green, blue and cyan, in B, G, R order: fully saturated colours with a channel at each
  // end of the range.
  picture.at<cv::Vec3b>(23, 60) = cv::Vec3b(0, 0, 255);
  picture.at<cv::Vec3b>(23, 61) = cv::Vec3b(0, 255, 0);
  picture.at<cv::Vec3b>(23, 62) = cv::Vec3b(255, 0, 0);
  picture.at<cv::Vec3b>(23, 63) = cv::Vec3b(255, 255, 0);
  return picture;
}

cv::Mat Balance(const BalanceSettings& s, const cv::Mat& image) {
  // Amounts run red, green, blue while the pixels are stored B, G, R, so Amounts[0] acts on byte 2
  // of a pixel.
  return ColorBalance(s.Amounts[0], s.Amounts[1], s.Amounts[2], s.ToneRange, s.bKeepLightness,
                      image);
}

int CountDifferent(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat diff;
  cv::absdiff(a, b, diff);
  // countNonZero takes a single channel, hence the reshape. The result counts differing bytes, so
  // one pixel can add up to 3.
  return cv::countNonZero(diff.reshape(1));
}

TEST(ColorBalance, MatchesThePerPixelReference) {
  const cv::Mat picture = EveryValuePicture();
  // The clone is needed because a plain cv::Mat copy shares its pixels and would change along with
  // the input.
  const cv::Mat before = picture.clone();
  // The large amounts need the clamp to 0..255 before any conversion to int. In the midtones
  // INT_MAX takes 127 to 255 but 255 to 0, since the weight at 255 is slightly negative.
  const int amounts[][3] = {{0, 0, 0},    {100, 100, 100}, {-100, -100, -100},
                            {49, 2, -31}, {0, 5, 0},       {23, 0, -32},
                            {-50, 80, 1}, {300, -300, 0},  {INT_MAX, INT_MIN, -1}};
  for (int range = 0; range < 3; ++range)
    for (const auto& a : amounts)
      for (const bool bKeep : {false, true}) {
        const BalanceSettings s{{a[0], a[1], a[2]}, range, bKeep};
        SCOPED_TRACE(testing::Message() << "range " << range << " amounts " << a[0] << ", " << a[1]
                                        << ", " << a[2] << (bKeep ? " keeping lightness" : ""));
        const cv::Mat result = Balance(s, picture);
        ASSERT_EQ(result.type(), CV_8UC3);
        ASSERT_EQ(result.size(), picture.size());
        EXPECT_EQ(CountDifferent(result, ReferenceBalance(s, picture)), 0);
      }
  EXPECT_EQ(CountDifferent(picture, before), 0) << "the input was written";
}

// This holds only without lightness preservation: with it, the trip through hue and saturation
// rounds, and pure red comes back as (1, 1, 255).
TEST(ColorBalance, ZeroAmountsWithoutPreservationAreTheIdentity) {
  const cv::Mat picture = EveryValuePicture();
  for (int range = 0; range < 3; ++range)
    EXPECT_EQ(CountDifferent(ColorBalance(0, 0, 0, range, false, picture), picture), 0);
}

// One grey value through the table of one range and amount, on all three channels.
struct CurveCase {
  int Range, Amount, In, Out;
};

TEST(ColorBalance, CurvesGiveTheWorkedValues) {
  // Shifts are truncated toward zero. In the midtones 127 has weight 0.667, so 100 adds 66. At 255
  // the weight is about -0.01055: amount 95 gives -1.002 and moves to 254, while 94 gives -0.99
  // and stays. In the shadows -50 * 0.075 = -3.75 becomes -3, hence 252.
  const CurveCase cases[] = {
      {1, 100, 0, 0},      {1, 100, 127, 193}, {1, 100, 254, 254}, {1, 100, 255, 254},
      {1, 95, 255, 254},   {1, 189, 255, 254}, {1, 94, 255, 255},  {1, -100, 127, 61},
      {1, -100, 255, 255}, {2, 49, 0, 3},      {2, 49, 255, 255},  {0, -50, 255, 252},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "range " << c.Range << " amount " << c.Amount << " in " << c.In);
    const cv::Mat grey(1, 1, CV_8UC3, cv::Scalar::all(c.In));
    const cv::Mat out = ColorBalance(c.Amount, c.Amount, c.Amount, c.Range, false, grey);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b::all(uchar(c.Out)));
  }
}

// One pixel in, one out, B, G, R order.
struct PixelCase {
  int Amounts[3];
  int Range;
  bool bKeep;
  cv::Vec3b In, Out;
};

TEST(ColorBalance, PixelsGiveTheWorkedValues) {
  // For amount 49 on grey 128 in the highlights, the weight 0.964 adds 47, giving red 175. Keeping
  // lightness, saturation is 47 * 255 / 208 = 57.6, rounded to 58, and lightness stays at the
  // input's 128. The two levels 0.615 and 0.389 then become 157 and 99.
  const PixelCase cases[] = {
      {{0, 0, 0}, 1, true, {0, 0, 255}, {1, 1, 255}},
      {{0, 0, 0}, 1, true, {90, 90, 90}, {90, 90, 90}},
      {{49, 0, 0}, 2, false, {128, 128, 128}, {128, 128, 175}},
      {{49, 0, 0}, 2, true, {128, 128, 128}, {99, 99, 157}},
      {{49, 2, -31}, 2, false, {128, 128, 128}, {108, 129, 175}},
      {{49, 2, -31}, 2, true, {128, 128, 128}, {91, 113, 165}},
      // a channel of amount 0 keeps its values whatever the others do
      {{0, 150, -150}, 1, false, {40, 127, 200}, {0, 227, 200}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.In);
    const cv::Mat in(1, 1, CV_8UC3, cv::Scalar(c.In[0], c.In[1], c.In[2]));
    const cv::Mat out =
        ColorBalance(c.Amounts[0], c.Amounts[1], c.Amounts[2], c.Range, c.bKeep, in);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0), c.Out);
  }
}

TEST(ColorBalance, ReadsAPartOfALargerPicture) {
  const cv::Mat picture = EveryValuePicture();
  // The part keeps the row step of the whole picture, 192 bytes for 120 bytes of pixels, so code
  // that ran through it as one block would pick up neighbouring pixels.
  const cv::Mat part = picture(cv::Rect(5, 3, 40, 17));
  const BalanceSettings s{{49, 2, -31}, 2, true};
  EXPECT_EQ(CountDifferent(Balance(s, part), ReferenceBalance(s, part)), 0);
}

TEST(ColorBalance, RefusesATonalRangeOutsideTheTable) {
  const cv::Mat picture = EveryValuePicture();
  // -1 and 3 lie just outside the valid 0 to 2, and the extremes would upset a check that does
  // arithmetic on the range first.
  for (const int range : {-1, 3, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(range);
    try {
      ColorBalance(10, 10, 10, range, false, picture);
      // Reached only when no exception was raised.
      ADD_FAILURE() << "accepted";
    } catch (const cv::Exception& e) {
      EXPECT_EQ(e.code, cv::Error::StsAssert);
      EXPECT_EQ(e.func, "ColorBalance");
    }
  }
}

using ColorBalanceSchedule = ScheduleTest;

// The fixture sets four worker threads for this test and restores the earlier number afterwards.
TEST_F(ColorBalanceSchedule, FastMatchesStraight) {
  const cv::Mat picture = EveryValuePicture();
  for (const int range : {ToneShadows, ToneMidtones, ToneHighlights})
    for (const bool bKeep : {false, true})
      for (const int amount : {-100, 0, 49}) {
        SCOPED_TRACE(testing::Message()
                     << "range " << range << " keep " << bKeep << " amount " << amount);
        // The first call leaves the schedule at its default and the second asks for the straight
        // one. The green amount is halved toward zero, so -100, 0 and 49 give 50, 0 and -24, which
        // mixes signs within one call.
        EXPECT_TRUE(Identical(
            ColorBalance(amount, -amount / 2, 23, range, bKeep, picture),
            ColorBalance(amount, -amount / 2, 23, range, bKeep, picture, Schedule::Straight)));
      }
}

}  // namespace
}  // namespace quillmark::test
