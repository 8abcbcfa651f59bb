// The coherence shock filter by its properties: the settings that change nothing, erosion where
// the brightness has no curvature, a soft edge sharpened into a step, the same result on a
// mirrored picture; and GTA5Style as the fixed filter followed by the three reference balances.
#include "PixelBuffers.h"
#include "Schedules.h"
#include "base/ColorBalanceReference.h"
#include "filter/coherence.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quillmark::test {
namespace {

// Checks the shock filter against results that can be worked out without it: unchanged pictures,
// plain erosion, mirror images and a slower schedule of the same steps. Pictures are made as
// matrices, copied into a PixelBuffer by FromMat for the exported call and looked at again through
// AsMat, which shares the buffer's memory. Shock wraps that round trip and Difference compares the
// outcome. The last tests skip the buffers and call the matrix functions directly, to compare
// their schedules. A matrix from AsMat must not outlive its buffer.
cv::Mat AsMat(const PixelBuffer& buffer) {
  return cv::Mat(buffer.Height, buffer.Width, CV_8UC(buffer.Channels),
                 const_cast<unsigned char*>(buffer.Data()), buffer.Stride);
}

// The view already has the size and type of the source, so copyTo writes into the buffer's memory
// instead of allocating a new matrix.
PixelBuffer FromMat(const cv::Mat& bgr) {
  PixelBuffer buffer = MakeBuffer(bgr.cols, bgr.rows, 3, bgr.cols * 3, 0);
  bgr.copyTo(AsMat(buffer));
  return buffer;
}

cv::Mat Shock(const cv::Mat& picture, int sobelSize, int blockSize, float blend, int iterations) {
  const PixelBuffer src = FromMat(picture);
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, 3, src.Stride, 0);
  CoherenceFilter(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, sobelSize, blockSize,
                  blend, iterations);
  // The clone is needed because dst, which owns the pixels, is gone once this returns.
  return AsMat(dst).clone();
}

// The largest difference of any channel of any pixel, so 0.0 means equal throughout. Matrices of
// different size or type raise an error instead of comparing.
double Difference(const cv::Mat& a, const cv::Mat& b) { return cv::norm(a, b, cv::NORM_INF); }

// Cloned within the same expression, while the temporary buffer still exists.
const cv::Mat kPicture = AsMat(MakePicture(64, 48, 3, 64 * 3, 2)).clone();

TEST(CoherenceFilter, NoPassesOrNoBlendKeepThePicture) {
  EXPECT_EQ(Difference(Shock(kPicture, 3, 5, 1.0f, 0), kPicture), 0.0);
  // A negative number of passes counts as none.
  EXPECT_EQ(Difference(Shock(kPicture, 3, 5, 1.0f, -3), kPicture), 0.0);
  EXPECT_EQ(Difference(Shock(kPicture, 3, 5, 0.0f, 3), kPicture), 0.0);
  // On one colour the erosion and the dilation both return that colour, so even a full blend over
  // three passes changes nothing.
  const cv::Mat uniform(40, 30, CV_8UC3, cv::Scalar(30, 140, 220));
  EXPECT_EQ(Difference(Shock(uniform, 5, 5, 1.0f, 3), uniform), 0.0);
}

// Colours of one grey value: no curvature anywhere, so every pixel takes the eroded colour.
TEST(CoherenceFilter, FlatGreyErodes) {
  // Each row fixes blue and red in steps of 15 and each column is a green value: row 40 has blue
  // 40 / 18 * 15 = 30 and red 40 % 18 * 15 = 60. The colours whose grey value is 120 make up the
  // palette.
  cv::Mat colours(18 * 18, 256, CV_8UC3);
  for (int i = 0; i < colours.rows; ++i)
    for (int g = 0; g < 256; ++g)
      colours.at<cv::Vec3b>(i, g) = cv::Vec3b(i / 18 * 15, g, i % 18 * 15);
  cv::Mat greys;
  cv::cvtColor(colours, greys, cv::COLOR_BGR2GRAY);
  std::vector<cv::Vec3b> palette;
  for (int i = 0; i < colours.rows; ++i)
    for (int g = 0; g < 256; ++g)
      if (greys.at<uchar>(i, g) == 120) palette.push_back(colours.at<cv::Vec3b>(i, g));
  ASSERT_GT(palette.size(), 20u);
  cv::Mat picture(30, 40, CV_8UC3);
  // The large stride scatters the palette, so neighbours differ in colour, though not in grey, and
  // the erosion has something to change.
  for (int i = 0; i < int(picture.total()); ++i)
    picture.at<cv::Vec3b>(i / 40, i % 40) = palette[(i * 7919) % palette.size()];
  cv::Mat eroded;
  // An empty kernel stands for the 3 by 3 square.
  cv::erode(picture, eroded, cv::Mat());
  EXPECT_EQ(Difference(Shock(picture, 3, 3, 1.0f, 1), eroded), 0.0);
  cv::Mat half;
  cv::addWeighted(picture, 0.5, eroded, 0.5, 0, half);
  // The match is exact, so the filter must also round halves as addWeighted does.
  EXPECT_EQ(Difference(Shock(picture, 3, 3, 0.5f, 1), half), 0.0);
}

// A soft vertical edge: dilation on its bright side and erosion on its dark side make it a step
// (with a Sobel aperture wide enough that the byte steps of the ramp do not show as curvature).
TEST(CoherenceFilter, SharpensASoftEdge) {
  cv::Mat picture(32, 64, CV_8UC3);
  for (int x = 0; x < 64; ++x) {
    // A ramp from 40 to 200 centred between columns 31 and 32. Its steepest rise is there, from
    // 115 to 125, so the check below asks for a step of more than 100 out of the 160 available.
    const double v = 40 + 160 / (1 + std::exp(-(x - 31.5) / 4.0));
    picture.col(x).setTo(cv::Scalar::all(std::round(v)));
  }
  const auto steepest = [](const cv::Mat& image) {
    int most = 0;
    for (int x = 1; x < image.cols; ++x)
      most = std::max(most, image.at<cv::Vec3b>(16, x)[1] - image.at<cv::Vec3b>(16, x - 1)[1]);
    return most;
  };
  const cv::Mat shocked = Shock(picture, 5, 3, 1.0f, 10);
  EXPECT_GT(steepest(shocked), 10 * steepest(picture));
  // Brightness must never fall from left to right: a sharpening that overshoots would leave a dip
  // or a halo beside the step.
  for (int x = 1; x < 64; ++x)
    EXPECT_GE(shocked.at<cv::Vec3b>(16, x)[1], shocked.at<cv::Vec3b>(16, x - 1)[1]) << x;
  double low, high;
  // minMaxLoc wants a single channel, hence the reshape. Erosion and dilation pick values already
  // present, so nothing may leave the range of the ramp.
  cv::minMaxLoc(shocked.reshape(1), &low, &high);
  EXPECT_GE(low, 40);
  EXPECT_LE(high, 200);
}

TEST(CoherenceFilter, MirroredPictureGivesTheMirroredResult) {
  // Axis 0 swaps the rows and axis 1 the columns. A window or border treated differently on one
  // side would break the exact match.
  for (const int axis : {0, 1}) {
    SCOPED_TRACE(axis);
    cv::Mat mirrored;
    cv::flip(kPicture, mirrored, axis);
    cv::Mat expected;
    cv::flip(Shock(kPicture, 3, 5, 0.7f, 3), expected, axis);
    EXPECT_EQ(Difference(Shock(mirrored, 3, 5, 0.7f, 3), expected), 0.0);
  }
}

TEST(CoherenceFilter, RefusesABlendThatIsNotANumber) {
  const PixelBuffer src = FromMat(kPicture);
  for (const float blend :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    PixelBuffer dst = MakeBuffer(src.Width, src.Height, 3, src.Stride, 0x5C);
    // The fill of 0x5C makes a write to the destination show up against this copy.
    const PixelBuffer before = dst;
    std::optional<int> code;
    try {
      CoherenceFilter(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, 3, 5, blend, 2);
    } catch (const cv::Exception& e) {
      code = e.code;
      EXPECT_EQ(e.func, "CoherenceFilter");
    }
    EXPECT_EQ(code, cv::Error::StsAssert);
    EXPECT_EQ(dst.Bytes, before.Bytes);
  }
}

TEST(CoherenceFilter, SizesOpenCvRefusesLeaveTheDestination) {
  const PixelBuffer src = FromMat(kPicture);
  // One bad value per pair: an even aperture, a block size of zero, a negative one, and an
  // aperture above OpenCV's limit of 31.
  const int sizes[][2] = {{4, 5}, {3, 0}, {3, -5}, {33, 5}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << ", " << size[1]);
    PixelBuffer dst = MakeBuffer(src.Width, src.Height, 3, src.Stride, 0x5C);
    const PixelBuffer before = dst;
    EXPECT_THROW(CoherenceFilter(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, size[0],
                                 size[1], 0.5f, 1),
                 cv::Exception);
    EXPECT_EQ(dst.Bytes, before.Bytes);
  }
}

TEST(Gta5Style, IsTheFixedShockFilterGradedThreeTimes) {
  const PixelBuffer src = FromMat(kPicture);
  cv::Mat expected = Shock(kPicture, 11, 11, 0.5f, 4);
  // Each balance grades the output of the one before, so their order is part of the expected
  // result.
  expected = ReferenceBalance(BalanceSettings{{49, 2, -31}, 2, true}, expected);
  expected = ReferenceBalance(BalanceSettings{{0, 5, 0}, 0, true}, expected);
  expected = ReferenceBalance(BalanceSettings{{23, 0, -32}, 1, true}, expected);
  for (const int ignored : {0, -1, 0x7F7F7F7F}) {
    PixelBuffer dst = MakeBuffer(src.Width, src.Height, 3, src.Stride, 0);
    // The last two arguments must not matter; a value and its complement give them opposite signs
    // in every round.
    GTA5Style(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, ignored, ~ignored);
    EXPECT_EQ(Difference(AsMat(dst), expected), 0.0) << ignored;
  }
}

using CoherenceSchedule = ScheduleTest;

TEST_F(CoherenceSchedule, FastMatchesStraight) {
  struct Case {
    int SobelSize, BlockSize;
    float Blend;
    int Iterations;
  };
  // Block sizes up to 31 have the structure tensor made in stripes of rows, larger ones not.
  const Case cases[] = {{3, 5, 0.5f, 2},  {11, 11, 0.5f, 4}, {5, 3, 1.5f, 1},
                        {3, 3, 0.25f, 0}, {3, 31, 0.5f, 1},  {3, 33, 0.5f, 1}};
  // A tall picture, cut into several stripes.
  std::vector<cv::Size> sizes(std::begin(kScheduleSizes), std::end(kScheduleSizes));
  sizes.push_back(cv::Size(29, 300));
  int seed = 1;
  for (const cv::Size size : sizes) {
    // A new seed for each size, so the sizes do not share their content.
    const cv::Mat picture = SchedulePicture(size, seed++);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << size << " sobel " << c.SobelSize << " block "
                                      << c.BlockSize << " passes " << c.Iterations);
      // The call without a schedule is compared with the one that asks for Straight. The cases
      // include a blend above 1 and a run of no passes.
      EXPECT_TRUE(
          Identical(CoherenceShockFilter(picture, c.SobelSize, c.BlockSize, c.Blend, c.Iterations,
                                         "CoherenceFilter"),
                    CoherenceShockFilter(picture, c.SobelSize, c.BlockSize, c.Blend, c.Iterations,
                                         "CoherenceFilter", Schedule::Straight)));
    }
    EXPECT_TRUE(Identical(GradeLikeGta5(picture), GradeLikeGta5(picture, Schedule::Straight)));
  }
}

TEST_F(CoherenceSchedule, FailsWithTheErrorOfTheFirstRefusedStep) {
  // An even block size fails the structure tensor and an even aperture the derivatives: both
  // schedules report the structure tensor's error, which comes first.
  const cv::Mat picture = SchedulePicture(cv::Size(23, 17), 2);
  const auto error = [&](Schedule schedule) {
    try {
      CoherenceShockFilter(picture, 4, 0, 0.5f, 1, "CoherenceFilter", schedule);
    } catch (const cv::Exception& e) {
      // The function name is part of the text, so the same message raised by another step would
      // not pass as equal.
      return e.err + " in " + e.func;
    }
    return std::string("no error");
  };
  const std::string straight = error(Schedule::Straight);
  // Without this, two schedules that both accepted the sizes would agree and pass.
  EXPECT_NE(straight, "no error");
  // Repeated because an error that depended on timing could match once by chance.
  for (int run = 0; run < 5; ++run) EXPECT_EQ(error(Schedule::Fast), straight);
}

}  // namespace
}  // namespace quillmark::test
