// The regularisation solver's fixed points and smoothing, its direction weights and its sign.
#include "Schedules.h"
#include "base/Regularization.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillmark {
namespace {

cv::Mat TexturedPicture(int rows, int cols) {
  cv::Mat picture(rows, cols, CV_8UC3);
  cv::RNG(rows + cols).fill(picture, cv::RNG::UNIFORM, 0, 256);
  return picture;
}

// The largest distance of any element of a one-channel float image from `value`.
double Deviation(const cv::Mat& image, double value) {
  return cv::norm(image - value, cv::NORM_INF);
}

TEST(RegularizeTransmission, KeepsAConstantMap) {
  // Every kernel sums to 0: a constant map has no response to shrink and comes back as it went
  // in, whatever the picture; also at sizes that are no fast transform size.
  for (const cv::Size size : {cv::Size(64, 48), cv::Size(23, 17)}) {
    for (const float value : {0.37f, 0.0f, -2.5f}) {
      SCOPED_TRACE(testing::Message() << size << " value " << value);
      const cv::Mat picture = TexturedPicture(size.height, size.width);
      const cv::Mat start(size, CV_32FC1, cv::Scalar(value));
      const cv::Mat before = start.clone();
      const cv::Mat t = RegularizeTransmission(picture, start, 2.0f);
      ASSERT_EQ(t.type(), CV_32FC1);
      ASSERT_EQ(t.size(), size);
      EXPECT_LT(Deviation(t, value), 1e-4);
      EXPECT_EQ(cv::norm(start, before, cv::NORM_INF), 0) << "the start map was written";
    }
  }
}

TEST(RegularizeTransmission, SmoothsNoiseOnAFlatPicture) {
  const cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(90, 120, 150));
  cv::Mat start(48, 64, CV_32FC1);
  cv::RNG(4).fill(start, cv::RNG::NORMAL, 0.5, 0.1);
  const cv::Mat t = RegularizeTransmission(picture, start, 2.0f);
  cv::Scalar startMean, startDev, mean, dev;
  cv::meanStdDev(start, startMean, startDev);
  cv::meanStdDev(t, mean, dev);
  EXPECT_LT(dev[0], 0.5 * startDev[0]);
  EXPECT_NEAR(mean[0], startMean[0], 0.01);
}

TEST(RegularizeTransmission, SmoothsLessWhereThePictureHasEdges) {
  // A picture with edges everywhere weighs its kernels down, so the same noise survives more.
  const cv::Mat flat(48, 64, CV_8UC3, cv::Scalar(90, 120, 150));
  const cv::Mat textured = TexturedPicture(48, 64);
  cv::Mat start(48, 64, CV_32FC1);
  cv::RNG(4).fill(start, cv::RNG::NORMAL, 0.5, 0.1);
  cv::Scalar mean, flatDev, texturedDev;
  cv::meanStdDev(RegularizeTransmission(flat, start, 2.0f), mean, flatDev);
  cv::meanStdDev(RegularizeTransmission(textured, start, 2.0f), mean, texturedDev);
  EXPECT_LT(flatDev[0], 0.5 * texturedDev[0]);
}

TEST(DirectionWeight, IsOneWhereFlatAndSmallAcrossEdges) {
  cv::Mat kernel = (cv::Mat_<float>(3, 3) << -3, -3, 5, -3, 0, 5, -3, -3, 5);  // 5s on the right
  kernel /= std::sqrt(120.0f);
  cv::Mat picture(20, 20, CV_8UC3, cv::Scalar(0, 0, 0));
  picture(cv::Rect(10, 0, 10, 20)).setTo(cv::Scalar(255, 255, 255));
  const cv::Mat weight = DirectionWeight(picture, kernel);
  ASSERT_EQ(weight.type(), CV_32FC1);
  EXPECT_FLOAT_EQ(weight.at<float>(5, 3), 1.0f);
  EXPECT_FLOAT_EQ(weight.at<float>(5, 15), 1.0f);
  // Left of the step the kernel sees 255 on its right column: S = 3 (5 * 3 / sqrt 120)^2.
  EXPECT_NEAR(weight.at<float>(5, 9), std::exp(-3 * 225.0 / 120), 1e-6);
  double least = 0, most = 0;
  cv::minMaxLoc(weight, &least, &most);
  EXPECT_GT(least, 0);
  EXPECT_LE(most, 1);
}

TEST(Sign, HasADeadBandAroundZero) {
  const float in[] = {1e-7f, -1e-7f, 2e-6f, -2e-6f, 0.0f, 3.5f, -1e9f, 1e-6f};
  const float out[] = {0, 0, 1, -1, 0, 1, -1, 0};
  const cv::Mat values(1, 8, CV_32FC1, const_cast<float*>(in));
  const cv::Mat sign = Sign(values);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sign.at<float>(0, i), out[i]) << in[i];
}

TEST(Sign, RefusesOtherTypes) {
  try {
    Sign(cv::Mat(2, 2, CV_64FC1, cv::Scalar(1)));
    FAIL() << "no error";
  } catch (const cv::Exception& e) {
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    EXPECT_EQ(e.func, "Sign");
    EXPECT_EQ(e.err, "I.type()==CV_32FC1");
  }
}

using RegularizeSchedule = test::ScheduleTest;

// The fast schedule sums the eight gathered responses before one transform instead of summing
// eight spectra, and works the kernels' transfer functions out in closed form: it rounds
// differently, and its iterate stays within 1e-4 of the straight one for maps in 0..1.
TEST_F(RegularizeSchedule, FastFollowsStraightWithinRounding) {
  int seed = 1;
  const cv::Size sizes[] = {{3, 3}, {4, 7}, {23, 17}, {61, 37}, {64, 48}};
  for (const cv::Size size : sizes) {
    SCOPED_TRACE(size);
    const cv::Mat picture = test::SchedulePicture(size, seed++);
    cv::Mat start(size, CV_32FC1);
    cv::RNG(seed).fill(start, cv::RNG::UNIFORM, 0.0, 1.0);
    const cv::Mat before = start.clone();
    const cv::Mat fast = RegularizeTransmission(picture, start, 2.0f);
    const cv::Mat straight = RegularizeTransmission(picture, start, 2.0f, Schedule::Straight);
    ASSERT_EQ(fast.type(), CV_32FC1);
    ASSERT_EQ(fast.size(), size);
    EXPECT_LT(cv::norm(fast, straight, cv::NORM_INF), 1e-4);
    EXPECT_TRUE(test::Identical(start, before)) << "the start map was written";
  }
}

TEST_F(RegularizeSchedule, BothRefusePicturesThatCannotHoldAKernel) {
  for (const cv::Size size : {cv::Size(2, 5), cv::Size(5, 2), cv::Size(1, 1)})
    for (const Schedule schedule : {Schedule::Fast, Schedule::Straight}) {
      SCOPED_TRACE(size);
      const cv::Mat picture = test::SchedulePicture(size, 3);
      const cv::Mat start(size, CV_32FC1, cv::Scalar(0.5));
      try {
        RegularizeTransmission(picture, start, 2.0f, schedule);
        ADD_FAILURE() << "no error";
      } catch (const cv::Exception& e) {
        EXPECT_EQ(e.code, cv::Error::StsAssert);
        EXPECT_EQ(e.func, "RegularizeTransmission");
      }
    }
}

}  // namespace
}  // namespace quillmark
