// The dark channel against OpenCV's erosion and a clipped-window loop, the airlight's choice of
// pixels, and the radiance recovery against values worked here.
#include "Schedules.h"
#include "base/Blend.h"
#include "base/DarkChannel.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillmark {
namespace {

// The upper bound of a uniform fill is exclusive, so 256 is what lets a byte reach 255. The
// generator starts from the seed alone, so the same size and seed give the same picture on each
// run and a failure can be repeated.
cv::Mat RandomPicture(int rows, int cols, int seed) {
  cv::Mat picture(rows, cols, CV_8UC3);
  cv::RNG rng(seed);
  rng.fill(picture, cv::RNG::UNIFORM, 0, 256);
  return picture;
}

// Works out the per-pixel minimum with OpenCV alone, so that the expected values below do not
// depend on GetDarkChannel. The input must have three channels, as the planes are addressed by
// index.
cv::Mat ChannelMinimum(const cv::Mat& picture) {
  std::vector<cv::Mat> planes;
  cv::split(picture, planes);
  return cv::min(cv::min(planes[0], planes[1]), planes[2]);
}

// The minimum over the square window clipped to the picture, one window at a time.
cv::Mat ClippedWindowMinimum(const cv::Mat& plane, int radius) {
  cv::Mat out(plane.size(), CV_8UC1);
  for (int y = 0; y < plane.rows; ++y)
    for (int x = 0; x < plane.cols; ++x) {
      // 255 is the largest byte, so it never wins over a pixel. For a radius of 0 or more the
      // clipped window holds at least the pixel itself: in 7 rows, y = 0 with radius 2 scans rows
      // 0 to 2.
      unsigned char least = 255;
      for (int wy = std::max(0, y - radius); wy <= std::min(plane.rows - 1, y + radius); ++wy)
        for (int wx = std::max(0, x - radius); wx <= std::min(plane.cols - 1, x + radius); ++wx)
          least = std::min(least, plane.at<unsigned char>(wy, wx));
      out.at<unsigned char>(y, x) = least;
    }
  return out;
}

bool Same(const cv::Mat& a, const cv::Mat& b) {
  // The order matters: cv::norm raises an error for arrays of different size or type, and the
  // short circuit turns such a pair into a plain false.
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(GetDarkChannel, IsTheErodedChannelMinimum) {
  const cv::Mat picture = RandomPicture(48, 64, 3);
  const cv::Mat least = ChannelMinimum(picture);
  for (const int radius : {0, 1, 2, 7, 40}) {
    SCOPED_TRACE(radius);
    cv::Mat eroded;
    const cv::Mat square =
        cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * radius + 1, 2 * radius + 1));
    // With the default border value, erosion treats pixels outside the picture as larger than any
    // real one, so they never lower a minimum. That makes it equal to a window clipped at the
    // edges, even at radius 40, where the 81-pixel square is wider than the picture.
    cv::erode(least, eroded, square, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
              cv::morphologyDefaultBorderValue());
    const cv::Mat dark = GetDarkChannel(picture, radius);
    ASSERT_EQ(dark.type(), CV_8UC1);
    EXPECT_TRUE(Same(dark, eroded));
  }
}

TEST(GetDarkChannel, ClipsEveryWindowToThePicture) {
  struct Case {
    int Rows, Cols, Radius;
  };
  // Windows wider than the picture, single rows and columns, and a radius far past any edge.
  const Case cases[] = {{7, 9, 2}, {7, 9, 8}, {1, 12, 3}, {10, 1, 2}, {1, 1, 5}, {5, 6, 1 << 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Rows << "x" << c.Cols << " radius " << c.Radius);
    // Both 7 x 9 cases get seed 709 and so the same picture; only the radius differs between them.
    const cv::Mat picture = RandomPicture(c.Rows, c.Cols, c.Rows * 100 + c.Cols);
    // The cap leaves the expected result unchanged: for the 5 x 6 picture it turns 1 << 30 into 6,
    // which already spans all rows and columns from any pixel.
    const int reach = std::min(c.Radius, std::max(c.Rows, c.Cols));
    EXPECT_TRUE(Same(GetDarkChannel(picture, c.Radius),
                     ClippedWindowMinimum(ChannelMinimum(picture), reach)));
  }
}

TEST(WindowMinimum, AtRadiusOneIsTheThreeByThreeMinimum) {
  // cv::Size takes the width first, so Size(1, 5) is one column of five rows. Where a side is 1,
  // the window is clipped on both of its ends at once.
  for (const cv::Size size : {cv::Size(64, 48), cv::Size(1, 5), cv::Size(6, 1), cv::Size(1, 1)}) {
    SCOPED_TRACE(size);
    cv::Mat plane(size, CV_8UC1);
    cv::RNG(size.area()).fill(plane, cv::RNG::UNIFORM, 0, 256);
    EXPECT_TRUE(Same(WindowMinimum(plane, 1), MinFilter3x3(plane)));
  }
}

// The halfway values 127.5 and 25.5 go to the even neighbours 128 and 26, which rounding half up
// would also give, so these pixels do not tell the two rules apart. In the radius 1 check, pixel
// (0, 2) sees columns 1 and 2 of both rows, steps 255, 191, 26 and 156; the 0 at (1, 0) is out of
// its reach.
TEST(GetDarkChannel, TakesAFloatPictureInStepsOf255ths) {
  cv::Mat picture(2, 3, CV_32FC3);
  picture.at<cv::Vec3f>(0, 0) = {1.7f, 0.5f, 2.0f};     // 0.5 -> 127.5 -> 128
  picture.at<cv::Vec3f>(0, 1) = {1.2f, 1.0f, 3.0f};     // all count as 1
  picture.at<cv::Vec3f>(0, 2) = {0.9f, 0.8f, 0.75f};    // 191.25 -> 191
  picture.at<cv::Vec3f>(1, 0) = {-0.5f, 0.9f, 0.9f};    // below 0 counts as 0
  picture.at<cv::Vec3f>(1, 1) = {0.1f, 0.2f, 0.3f};     // 25.5 -> 26
  picture.at<cv::Vec3f>(1, 2) = {0.61f, 0.62f, 0.63f};  // 155.55 -> 156
  const cv::Mat dark = GetDarkChannel(picture, 0);
  ASSERT_EQ(dark.type(), CV_32FC1);
  const float expected[2][3] = {{128, 255, 191}, {0, 26, 156}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_FLOAT_EQ(dark.at<float>(y, x), expected[y][x] / 255);
  // With a window, the minimum is taken over those steps.
  EXPECT_FLOAT_EQ(GetDarkChannel(picture, 1).at<float>(0, 2), 26.0f / 255);
}

TEST(GetDarkChannel, RefusesOtherDepths) {
  const cv::Mat picture(4, 4, CV_16UC3, cv::Scalar(7, 8, 9));
  try {
    GetDarkChannel(picture, 1);
    FAIL() << "no error";
  } catch (const cv::Exception& e) {
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    EXPECT_EQ(e.func, "GetDarkChannel");
    // The error carries the text of the failed condition, so its exact spelling and spacing are
    // tested too. Rewording the condition in GetDarkChannel, even to an equivalent one, fails
    // here.
    EXPECT_EQ(e.err, "HazeImg.depth() == CV_8U||HazeImg.depth() == CV_32F");
  }
}

// A dim picture (every channel below 60) with chosen bright pixels.
cv::Mat DimPicture(int rows, int cols) {
  cv::Mat picture(rows, cols, CV_8UC3);
  // The fill stops at 59, so a chosen pixel whose smallest channel is 60 or more outranks all
  // filled ones at radius 0, whatever the seed produced.
  cv::RNG(rows * cols).fill(picture, cv::RNG::UNIFORM, 0, 60);
  return picture;
}

TEST(DarkChannelAirlight, AveragesTheBrightestTenthOfAPercent) {
  // 64 x 48 = 3072 pixels: three are taken. The fourth brightest is left out.
  cv::Mat picture = DimPicture(48, 64);
  picture.at<cv::Vec3b>(3, 5) = {200, 210, 220};
  picture.at<cv::Vec3b>(40, 60) = {190, 180, 230};
  picture.at<cv::Vec3b>(20, 0) = {250, 240, 245};
  picture.at<cv::Vec3b>(47, 63) = {170, 175, 179};
  // At radius 0 a pixel ranks by its own smallest channel: 240, 200 and 180 are taken and 170 is
  // left out. The average is then made from the picture's colours at those places, not from the
  // dark values, so blue gives (200 + 190 + 250) / 3.
  const cv::Vec3f airlight = DarkChannelAirlight(picture, 0);
  EXPECT_FLOAT_EQ(airlight[0], (200 + 190 + 250) / 3.0f);
  EXPECT_FLOAT_EQ(airlight[1], (210 + 180 + 240) / 3.0f);
  EXPECT_FLOAT_EQ(airlight[2], (220 + 230 + 245) / 3.0f);

  // 50 x 40 = 2000 pixels: two are taken; below 2000, one.
  cv::Mat two = DimPicture(40, 50);
  // The smallest channels of the three chosen pixels are 100, 90 and 80, so the third must not
  // count. Blue is then (100 + 90) / 2 = 95 and red (140 + 99) / 2 = 119.5.
  two.at<cv::Vec3b>(1, 1) = {100, 120, 140};
  two.at<cv::Vec3b>(30, 45) = {90, 95, 99};
  two.at<cv::Vec3b>(39, 0) = {80, 85, 89};
  const cv::Vec3f twoAirlight = DarkChannelAirlight(two, 0);
  EXPECT_FLOAT_EQ(twoAirlight[0], 95.0f);
  EXPECT_FLOAT_EQ(twoAirlight[2], 119.5f);
  // Dropping the last column leaves 49 x 40 = 1960 pixels, just under the step to two. All three
  // chosen pixels are still inside the view, so only the count changes the result.
  const cv::Vec3f oneAirlight = DarkChannelAirlight(two(cv::Rect(0, 0, 49, 40)), 0);
  EXPECT_EQ(oneAirlight, cv::Vec3f(100, 120, 140));
}

TEST(DarkChannelAirlight, UsesTheWindowedDarkChannel) {
  // A bright pixel on its own has a dim window; a bright 5 x 5 block keeps its centre bright.
  cv::Mat picture = DimPicture(30, 40);
  picture.at<cv::Vec3b>(2, 2) = {255, 255, 255};
  // The picture has 1200 pixels, so one is taken. At radius 2 only the block's centre, row 12 and
  // column 22, has its whole window inside the block and keeps 150; the window of the lone white
  // pixel holds values below 60. At radius 0 the white pixel wins with 255.
  picture(cv::Rect(20, 10, 5, 5)).setTo(cv::Scalar(150, 160, 170));
  EXPECT_EQ(DarkChannelAirlight(picture, 2), cv::Vec3f(150, 160, 170));
  EXPECT_EQ(DarkChannelAirlight(picture, 0), cv::Vec3f(255, 255, 255));
}

TEST(DarkChannelAirlight, TakesPaddedRowsAsContinuousOnes) {
  const cv::Mat wide = RandomPicture(50, 70, 9);
  const cv::Mat padded = wide(cv::Rect(3, 1, 64, 48));
  // Guards the premise: the clone packs its rows, so if the view were continuous as well, the
  // comparison would no longer exercise row padding.
  ASSERT_FALSE(padded.isContinuous());
  EXPECT_EQ(DarkChannelAirlight(padded, 3), DarkChannelAirlight(padded.clone(), 3));
}

using AirlightSchedule = test::ScheduleTest;

TEST_F(AirlightSchedule, FastTakesTheStraightPixels) {
  // Besides the schedule pictures, one whose dark channel is 100 everywhere while the other
  // channels vary: every pixel ties, so only the order the sort leaves ties in picks the pixels.
  std::vector<test::NamedPicture> pictures = test::SchedulePictures();
  cv::Mat tied = RandomPicture(300, 400, 12);
  for (int y = 0; y < tied.rows; ++y)
    for (int x = 0; x < tied.cols; ++x) {
      cv::Vec3b& pixel = tied.at<cv::Vec3b>(y, x);
      // The channel set to 100 moves with x + y, and the next line lifts the other two to at least
      // 100. The minimum is thus exactly 100 at each pixel, and stays so under a window of any
      // radius.
      pixel[(x + y) % 3] = 100;
      for (int c = 0; c < 3; ++c) pixel[c] = std::max<uchar>(pixel[c], 100);
    }
  pictures.push_back({"tied dark channel 400x300", tied});
  for (const test::NamedPicture& picture : pictures)
    for (const int radius : {0, 1, 7}) {
      SCOPED_TRACE(testing::Message() << picture.Name << " radius " << radius);
      EXPECT_EQ(DarkChannelAirlight(picture.Bgr, radius),
                DarkChannelAirlight(picture.Bgr, radius, Schedule::Straight));
    }
}

TEST(RecoverRadiance, InvertsTheHazeModel) {
  const cv::Mat picture = RandomPicture(6, 7, 5);
  cv::Mat transmission(6, 7, CV_32FC1);
  // Half the range is negative on purpose: a transmission counts by its magnitude, as the expected
  // value below takes it.
  cv::RNG(11).fill(transmission, cv::RNG::UNIFORM, -1.0, 1.0);
  transmission.at<float>(0, 0) = 0;  // floored
  const cv::Vec3f airlight(200, 210.5f, 220);
  for (const float exponent : {1.0f, 0.7f, 2.0f}) {
    for (const double floor : {0.0001, 0.3}) {
      SCOPED_TRACE(testing::Message() << "exponent " << exponent << ", floor " << floor);
      const cv::Mat scene = RecoverRadiance(picture, transmission, airlight, exponent, floor);
      ASSERT_EQ(scene.type(), CV_8UC3);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
          // The order is magnitude, then floor, then power. The floor applies to the transmission
          // and not to its power: 0 with floor 0.3 and exponent 2 divides by 0.09, not by 0.3.
          const double t =
              std::pow(std::max<double>(std::abs(transmission.at<float>(y, x)), floor), exponent);
          for (int c = 0; c < 3; ++c) {
            // A pixel of 100 under airlight 200 with t = 0.5 gives (100 - 200) / 0.5 + 200 = 0.
            // Small t throws results far outside the byte range, hence the clamp.
            const double j = (picture.at<cv::Vec3b>(y, x)[c] - airlight[c]) / t + airlight[c];
            const double expected = std::clamp(std::round(j), 0.0, 255.0);
            // One level of tolerance, because a value close to a half may round to either
            // neighbour when the arithmetic differs in precision.
            EXPECT_NEAR(scene.at<cv::Vec3b>(y, x)[c], expected, 1) << y << "," << x << "," << c;
          }
        }
    }
  }
}

TEST(RecoverRadiance, ExponentZeroReturnsThePicture) {
  // Any positive base to the power 0 is 1, so the airlight is subtracted and added back unchanged.
  // The bytes must return exactly, with no tolerance.
  const cv::Mat picture = RandomPicture(48, 64, 6);
  const cv::Mat transmission(48, 64, CV_32FC1, cv::Scalar(0.2));
  EXPECT_TRUE(
      Same(RecoverRadiance(picture, transmission, cv::Vec3f(250, 10, 0), 0.0f, 0.0001), picture));
}

TEST(RecoverRadiance, APowerThatUnderflowsGivesTheAirlight) {
  // 0.05^40 is 0 in single precision: every pixel, the airlight-coloured ones included, becomes
  // the airlight instead of a NaN.
  cv::Mat picture = RandomPicture(8, 8, 7);
  // These rows equal the airlight, so a plain division by the zero power would be 0 / 0. A darker
  // pixel would give minus infinity instead, so the random rows cover the other way to go wrong.
  picture(cv::Rect(0, 0, 8, 2)).setTo(cv::Scalar(255, 255, 255));
  const cv::Mat transmission(8, 8, CV_32FC1, cv::Scalar(0.05));
  // The floor of 0.0001 lies below 0.05 and does not step in, so the power itself reaches 0.
  const cv::Mat scene =
      RecoverRadiance(picture, transmission, cv::Vec3f(255, 255, 255), 40.0f, 0.0001);
  EXPECT_TRUE(Same(scene, cv::Mat(8, 8, CV_8UC3, cv::Scalar(255, 255, 255))));
}

using RecoverRadianceSchedule = test::ScheduleTest;

TEST_F(RecoverRadianceSchedule, FastMatchesStraight) {
  int seed = 1;
  for (const cv::Size size : test::kScheduleSizes) {
    const cv::Mat picture = test::SchedulePicture(size, seed);
    cv::Mat transmission(size, CV_32FC1);
    cv::RNG(seed++).fill(transmission, cv::RNG::UNIFORM, -1.5, 1.5);
    // Values at and below the floors, tiny and huge ones.
    const float special[] = {0.0f, -0.0f, 1e-30f, 1e-42f, 0.0001f, 0.3f, -0.3f, 1e30f, 1.0f};
    // Fills down the columns: with 4 rows, index 5 lands in row 1 of column 1. A picture with
    // fewer than nine pixels takes only as many of the values as it can hold.
    for (size_t i = 0; i < std::size(special) && i < transmission.total(); ++i)
      transmission.at<float>(static_cast<int>(i % size.height),
                             static_cast<int>(i / size.height) % size.width) = special[i];
    // The combinations reach both ends of single precision: 0.0001^40 is about 1e-160 and becomes
    // 0, 0.3^40 is about 1.2e-21 and stays, and 1e30 squared overflows to infinity. The second
    // airlight adds the byte limits 0 and 255.
    for (const cv::Vec3f& airlight : {cv::Vec3f(200, 210.5f, 220), cv::Vec3f(0, 255, 17.25f)})
      for (const float exponent : {0.0f, 0.7f, 1.0f, 2.0f, 40.0f})
        for (const double floor : {0.0001, 0.3}) {
          SCOPED_TRACE(testing::Message() << size << " airlight " << airlight << " exponent "
                                          << exponent << " floor " << floor);
          EXPECT_TRUE(
              test::Identical(RecoverRadiance(picture, transmission, airlight, exponent, floor),
                              RecoverRadiance(picture, transmission, airlight, exponent, floor,
                                              Schedule::Straight)));
        }
  }
}

}  // namespace
}  // namespace quillmark
