// Skin smoothing against the identities its steps give: no mix is the picture (with only the
// midtone balance applied), a full mix is S + 2 G + 1 with G the blurred difference between the
// edge-preserving smoothing and the picture, half a mix lies between; and the blur sizes OpenCV
// refuses.
#include "PixelBuffers.h"
#include "Schedules.h"
#include "base/ColorBalanceReference.h"
#include "filter/dermabrasion.h"
#include "quillmark.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>
#include <utility>

#include <climits>
#include <cmath>
#include <optional>

namespace quillmark::test {
namespace {

cv::Mat AsMat(const PixelBuffer& buffer) {
  return cv::Mat(buffer.Height, buffer.Width, CV_8UC(buffer.Channels),
                 const_cast<unsigned char*>(buffer.Data()), buffer.Stride);
}

const PixelBuffer kPicture = MakePicture(64, 48, 3, 64 * 3, 4);

cv::Mat Smooth(int blurSize, int mixPercent, int midtoneLift) {
  PixelBuffer dst = MakeBuffer(kPicture.Width, kPicture.Height, 3, kPicture.Stride, 0);
  Dermabrasion(kPicture.Data(), dst.Data(), kPicture.Width, kPicture.Height, kPicture.Stride,
               blurSize, mixPercent, midtoneLift);
  return AsMat(dst).clone();
}

// The full-mix value of every channel, S + 2 G + 1 in double, before rounding.
cv::Mat FullMix(int blurSize) {
  const cv::Mat source = AsMat(kPicture);
  cv::Mat smoothed;
  cv::edgePreservingFilter(source, smoothed, cv::RECURS_FILTER, 30.0f, 0.4f);
  cv::Mat s, e;
  source.convertTo(s, CV_64F);
  smoothed.convertTo(e, CV_64F);
  cv::Mat blurred;
  cv::GaussianBlur(e - s, blurred, cv::Size(blurSize, blurSize), 0, 0, cv::BORDER_DEFAULT);
  return s + 2 * blurred + cv::Scalar::all(1);
}

// Largest difference between an 8-bit result and a double one rounded and saturated.
double MaxDifference(const cv::Mat& result, const cv::Mat& expected) {
  cv::Mat rounded;
  expected.convertTo(rounded, CV_8U);
  return cv::norm(result, rounded, cv::NORM_INF);
}

TEST(Dermabrasion, NoMixKeepsThePictureUpToTheMidtoneBalance) {
  const cv::Mat source = AsMat(kPicture);
  EXPECT_EQ(cv::norm(Smooth(7, 0, 0), source, cv::NORM_INF), 0.0);
  for (const int lift : {40, -25}) {
    SCOPED_TRACE(lift);
    const cv::Mat expected =
        ReferenceBalance(BalanceSettings{{lift, lift, lift}, 1, false}, source);
    EXPECT_EQ(cv::norm(Smooth(7, 0, lift), expected, cv::NORM_INF), 0.0);
  }
}

TEST(Dermabrasion, FullMixAddsTheBlurredDifferenceTwice) {
  for (const int blurSize : {1, 5, 9}) {
    SCOPED_TRACE(blurSize);
    const cv::Mat full = FullMix(blurSize);
    EXPECT_LE(MaxDifference(Smooth(blurSize, 100, 0), full), 1.0);
    cv::Mat source;
    AsMat(kPicture).convertTo(source, CV_64F);
    const cv::Mat half = (source + full) * 0.5;
    EXPECT_LE(MaxDifference(Smooth(blurSize, 50, 0), half), 1.0);
  }
  // The balance comes last: on the full mix, midtones lifted by 30.
  cv::Mat mixed;
  FullMix(5).convertTo(mixed, CV_8U);
  const cv::Mat expected = ReferenceBalance(BalanceSettings{{30, 30, 30}, 1, false}, mixed);
  EXPECT_LE(cv::norm(Smooth(5, 100, 30), expected, cv::NORM_INF), 2.0);
}

// Far outside 0..100 the mix extrapolates the full-mix change, and the values saturate (all but
// the few whose blurred difference is exactly -0.5, where there is no change to extrapolate).
TEST(Dermabrasion, ExtremeMixesSaturate) {
  for (const int mix : {INT_MAX, INT_MIN}) {
    SCOPED_TRACE(mix);
    const cv::Mat result = Smooth(5, mix, 0);
    const cv::Mat ends = (result == 0) | (result == 255);
    EXPECT_GE(cv::countNonZero(ends.reshape(1)), int(result.total() * 3 * 99 / 100));
  }
}

TEST(Dermabrasion, BlurSizesTheGaussianRefusesLeaveTheDestination) {
  for (const int blurSize : {0, 4, -3}) {
    SCOPED_TRACE(blurSize);
    PixelBuffer dst = MakeBuffer(kPicture.Width, kPicture.Height, 3, kPicture.Stride, 0x5C);
    const PixelBuffer before = dst;
    std::optional<int> code;
    try {
      Dermabrasion(kPicture.Data(), dst.Data(), kPicture.Width, kPicture.Height, kPicture.Stride,
                   blurSize, 50, 0);
    } catch (const cv::Exception& e) {
      code = e.code;
    }
    EXPECT_EQ(code, cv::Error::StsAssert);
    EXPECT_EQ(dst.Bytes, before.Bytes);
  }
}

using DermabrasionSchedule = ScheduleTest;

TEST_F(DermabrasionSchedule, EdgePreservingSmoothingFastMatchesOpenCv) {
  int seed = 1;
  for (const cv::Size size : kScheduleSizes) {
    const cv::Mat picture = SchedulePicture(size, seed++);
    cv::Mat floats;
    picture.convertTo(floats, CV_32F);
    for (const cv::Mat& source : {picture, floats})
      for (const auto& [sigmaS, sigmaR] : {std::pair{30.0f, 0.4f}, std::pair{60.0f, 0.07f}}) {
        SCOPED_TRACE(testing::Message() << size << " depth " << source.depth() << " sigmas "
                                        << sigmaS << ", " << sigmaR);
        EXPECT_TRUE(Identical(EdgePreservingSmooth(source, sigmaS, sigmaR),
                              EdgePreservingSmooth(source, sigmaS, sigmaR, Schedule::Straight)));
      }
  }
}

TEST_F(DermabrasionSchedule, FastMatchesStraight) {
  int seed = 1;
  for (const cv::Size size : kScheduleSizes) {
    const cv::Mat picture = SchedulePicture(size, seed++);
    SCOPED_TRACE(size);
    EXPECT_TRUE(Identical(SmoothSkin(picture, 5, 50, 10),
                          SmoothSkin(picture, 5, 50, 10, Schedule::Straight)));
    EXPECT_TRUE(Identical(SmoothSkin(picture, 3, 120, -30),
                          SmoothSkin(picture, 3, 120, -30, Schedule::Straight)));
  }
}

}  // namespace
}  // namespace quillmark::test
