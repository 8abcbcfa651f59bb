// The colour-dodge table against values worked by hand, the table-driven blend of one- and
// three-channel bases, its refusals, and the 3 x 3 minimum against OpenCV's erosion; the fast
// schedules of all three against their straight computation.
#include "base/Blend.h"

#include "Schedules.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace quillmark {
namespace {

// The -215 error `call` raises, as "function: message"; empty when it raises none.
std::string Refusal(const std::function<void()>& call) {
  // An empty result means the call was accepted, so comparing with "" checks acceptance and any
  // other text checks a refusal. Exceptions that are not cv::Exception pass through and fail the
  // test.
  try {
    call();
  } catch (const cv::Exception& e) {
    // A cv::Exception with another code fails the calling test here but still returns its text, so
    // both mismatches are reported.
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    return e.func + ": " + e.err;
  }
  return {};
}

// Builds a full table on the heap for one opacity. The caller owns it, and entries are read as
// [base][blend].
std::unique_ptr<BlendTable> TableAt(double opacity) {
  auto table = std::make_unique<BlendTable>();
  GenerateLookupTable(*table, opacity);
  return table;
}

TEST(ColorDodgeTable, MatchesValuesWorkedByHand) {
  struct Case {
    double Opacity;
    int Base, Blend, Entry;
  };
  // At full opacity an entry is min(255, trunc(255 * base / (255 - blend))): base 100 over blend
  // 128 gives 25500 / 127 = 200.8, so 200. Lower opacities then mix that integer with the base and
  // truncate again.
  const Case cases[] = {
      {1.0, 0, 0, 0},       {1.0, 0, 254, 0},     {1.0, 0, 255, 255},  {1.0, 100, 0, 100},
      {1.0, 1, 254, 255},   {1.0, 200, 254, 255}, {1.0, 37, 255, 255}, {1.0, 100, 128, 200},
      {1.0, 100, 155, 255}, {1.0, 60, 100, 98},  // 15300 / 155 = 98.7
      {0.7, 100, 128, 170},                      // trunc(200 * 0.7 + 100 * 0.3)
      {0.7, 100, 155, 208},                      // trunc(255 * 0.7 + 30)
      {0.7, 0, 255, 178},                        // trunc(178.5)
      {0.7, 0, 254, 0},     {0.0, 100, 128, 100}, {0.0, 0, 255, 0},    {0.5, 10, 0, 10},
      {0.5, 10, 255, 132},  // trunc(127.5 + 5)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Opacity << " " << c.Base << " " << c.Blend);
    // The index order matters because the dodge is not symmetric: [100][128] is 200, while
    // [128][100] would be trunc(32640 / 155) = 210.
    EXPECT_EQ((*TableAt(c.Opacity))[c.Base][c.Blend], c.Entry);
  }
}

TEST(ColorDodgeTable, EdgesOfTheTableAtFullOpacity) {
  // These are the rows and columns where the quotient is extreme. The divisor 255 - b is 1 at b =
  // 254 and 0 at b = 255, so the last column cannot come from the division, and even a black base
  // must turn white there.
  const auto table = TableAt(1.0);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ((*table)[0][i], i < 255 ? 0 : 255) << i;   // D(0, b) = 0 below 255
    EXPECT_EQ((*table)[i][0], i) << i;                   // D(a, 0) = a
    EXPECT_EQ((*table)[i][254], i >= 1 ? 255 : 0) << i;  // D(a, 254) = min(255, 255 a)
    EXPECT_EQ((*table)[i][255], 255) << i;               // D(a, 255) = 255
  }
  const auto none = TableAt(0.0);
  // With opacity 0 the dodge has no weight, so the base must come back even in the b = 255 column.
  // The assertion stops at the first wrong entry instead of reporting up to 65536 of them.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) ASSERT_EQ((*none)[a][b], a) << a << "," << b;
}

TEST(ColorDodgeTable, RefusesOpacitiesOutsideZeroToOne) {
  BlendTable table{};
  const cv::Mat base(2, 2, CV_8UC1, cv::Scalar(9));
  // NaN fails both halves of the asserted range, so it is refused. A check turned round to "below
  // 0 or above 1" would let it through.
  for (const double opacity : {-0.01, 1.01, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(opacity);
    // This is the text of the asserted condition, so rewording the check in the library breaks the
    // test. The function name in front must be that of the function called: BlendMode has to
    // report the bad opacity under its own name, not under that of a table generator.
    const std::string message = "opacity >= 0 && opacity <= 1.0";
    EXPECT_EQ(Refusal([&] { GenerateLookupTable(table, opacity); }),
              "GenerateLookupTable: " + message);
    EXPECT_EQ(Refusal([&] { GLT_ColorDodge(table, opacity); }), "GLT_ColorDodge: " + message);
    EXPECT_EQ(Refusal([&] { BlendMode(base, base, 8, opacity); }), "BlendMode: " + message);
  }
  // Both ends of the range belong to it, so neither call may raise an error.
  EXPECT_EQ(Refusal([&] { BlendMode(base, base, 8, 0.0); }), "");
  EXPECT_EQ(Refusal([&] { BlendMode(base, base, 8, 1.0); }), "");
}

TEST(BlendMode, DodgesAOneChannelBase) {
  const cv::Mat base = (cv::Mat_<uchar>(2, 3) << 100, 100, 0, 60, 255, 37);
  const cv::Mat blend = (cv::Mat_<uchar>(2, 3) << 128, 155, 254, 100, 10, 255);
  // Row 0 is 25500 / 127 = 200, 25500 / 100 = 255 and 0. Row 1 is 15300 / 155 = 98, then 65025 /
  // 245 = 265 capped to 255, and 255 for the white layer.
  const cv::Mat expected = (cv::Mat_<uchar>(2, 3) << 200, 255, 0, 98, 255, 255);
  const cv::Mat out = BlendMode(base, blend, 8, 1.0);
  // The type is asserted first because cv::norm raises an error on matrices of different types
  // instead of returning a difference.
  ASSERT_EQ(out.type(), CV_8UC1);
  EXPECT_EQ(cv::norm(out, expected, cv::NORM_INF), 0.0);
  // Any selector but 4 means a one-channel base.
  EXPECT_EQ(cv::norm(BlendMode(base, blend, 0, 1.0), expected, cv::NORM_INF), 0.0);
}

TEST(BlendMode, SelectorFourDodgesEveryChannelWithTheSameLayer) {
  // Pixel (0, 0): base (100, 0, 255), blend 128 -> (170, 0, 255) at opacity 0.7.
  // Pixel (0, 1): base (100, 0, 60), blend 255 -> (208, 178, 196): 255 * 0.7 + base * 0.3.
  // Pixel (1, 0): base (10, 20, 30), blend 0 -> unchanged.
  // Pixel (1, 1): base (100, 50, 1), blend 155: D = 255, 127, 2 ->
  //   (208, trunc(127 * 0.7 + 15) = 103, trunc(2 * 0.7 + 0.3) = 1).
  cv::Mat base(2, 2, CV_8UC3);
  base.at<cv::Vec3b>(0, 0) = {100, 0, 255};
  base.at<cv::Vec3b>(0, 1) = {100, 0, 60};
  base.at<cv::Vec3b>(1, 0) = {10, 20, 30};
  base.at<cv::Vec3b>(1, 1) = {100, 50, 1};
  const cv::Mat blend = (cv::Mat_<uchar>(2, 2) << 128, 255, 0, 155);
  const cv::Mat out = BlendMode(base, blend, 4, 0.7);
  ASSERT_EQ(out.type(), CV_8UC3);
  EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(170, 0, 255));
  EXPECT_EQ(out.at<cv::Vec3b>(0, 1), cv::Vec3b(208, 178, 196));
  EXPECT_EQ(out.at<cv::Vec3b>(1, 0), cv::Vec3b(10, 20, 30));
  // This pixel shows that the dodge is truncated before the mix. For base 1, 255 / 100 = 2.55
  // becomes 2 and the result is trunc(1.7) = 1; mixing the unrounded 2.55 would give trunc(2.085)
  // = 2.
  EXPECT_EQ(out.at<cv::Vec3b>(1, 1), cv::Vec3b(208, 103, 1));
}

TEST(BlendMode, RefusesLayersOfAnotherSizeOrType) {
  const cv::Mat grey(4, 5, CV_8UC1, cv::Scalar(1));
  const cv::Mat colour(4, 5, CV_8UC3, cv::Scalar::all(1));
  const std::string sizes = "BlendMode: srcBitmap.size() == blendBitmap.size()";
  // Each grey pair differs in one dimension only, first the rows and then the columns, so a check
  // of just one of them would be caught. The layers have no set pixel values, which does not
  // matter as the refusal is all that is looked at.
  EXPECT_EQ(Refusal([&] { BlendMode(grey, cv::Mat(5, 5, CV_8UC1), 8, 1.0); }), sizes);
  EXPECT_EQ(Refusal([&] { BlendMode(grey, cv::Mat(4, 4, CV_8UC1), 8, 1.0); }), sizes);
  EXPECT_EQ(Refusal([&] { BlendMode(colour, cv::Mat(4, 6, CV_8UC1), 4, 0.7); }), sizes);
  // A base or layer whose channels disagree with the selector would be read past its rows.
  EXPECT_NE(Refusal([&] { BlendMode(grey, grey, 4, 0.7); }), "");
  // Only the presence of a refusal is required here, not its wording, though Refusal still expects
  // an assertion code. The two calls cover a colour base under the one-channel selector and a
  // colour layer where one byte per pixel is needed.
  EXPECT_NE(Refusal([&] { BlendMode(colour, grey, 8, 0.7); }), "");
  EXPECT_NE(Refusal([&] { BlendMode(colour, colour, 4, 0.7); }), "");
}

// The minimum tests run each schedule against independent expected values, so an error common to
// both schedules would still show.
const Schedule kSchedules[] = {Schedule::Straight, Schedule::Fast};

const char* NameOf(Schedule schedule) { return schedule == Schedule::Fast ? "fast" : "straight"; }

TEST(MinFilter3x3, IsTheErosionWithTheWindowClippedToTheImage) {
  // Erosion's default border never wins a minimum, which clips the window to the image.
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
  // Sizes are width by height. Single rows, single columns and 2 x 2 have no pixel with a complete
  // window, so they exercise the border handling alone.
  const cv::Size sizes[] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {2, 5}, {17, 13}, {64, 48}};
  for (const Schedule schedule : kSchedules) {
    for (const cv::Size size : sizes) {
      SCOPED_TRACE(testing::Message() << size << " " << NameOf(schedule));
      cv::Mat image(size, CV_8UC1);
      // The seed comes from the size, 1713 for 17 x 13, so both schedules get the same picture and
      // a failure repeats.
      cv::RNG rng(size.width * 100 + size.height);
      rng.fill(image, cv::RNG::UNIFORM, 0, 256);
      cv::Mat expected;
      cv::erode(image, expected, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                cv::morphologyDefaultBorderValue());
      const cv::Mat out = MinFilter3x3(image, schedule);
      ASSERT_EQ(out.type(), CV_8UC1);
      ASSERT_EQ(out.size(), size);
      EXPECT_EQ(cv::norm(out, expected, cv::NORM_INF), 0.0);
    }
  }
}

TEST(MinFilter3x3, ClipsTheWindowAtEverySide) {
  for (const Schedule schedule : kSchedules) {
    SCOPED_TRACE(NameOf(schedule));
    // A 0 in a corner reaches only its 2 x 2 neighbourhood; a 1 x 1 image is its own minimum.
    cv::Mat image(4, 4, CV_8UC1, cv::Scalar(90));
    // The two marks sit in opposite corners, so a window that wrapped round would carry the 0 to
    // the top left. A border of zeros would darken every edge pixel instead of leaving 50s and
    // 90s.
    image.at<uchar>(3, 3) = 0;
    image.at<uchar>(0, 0) = 50;
    const cv::Mat expected = (cv::Mat_<uchar>(4, 4) << 50, 50, 90, 90,  //
                              50, 50, 90, 90,                           //
                              90, 90, 0, 0,                             //
                              90, 90, 0, 0);
    EXPECT_EQ(cv::norm(MinFilter3x3(image, schedule), expected, cv::NORM_INF), 0.0);
    const cv::Mat one(1, 1, CV_8UC1, cv::Scalar(77));
    EXPECT_EQ(MinFilter3x3(one, schedule).at<uchar>(0, 0), 77);
    // A one-row image takes the minimum over its row neighbours only.
    const cv::Mat row = (cv::Mat_<uchar>(1, 5) << 9, 5, 7, 8, 3);
    // Traced from the left: min(9, 5) = 5, min(9, 5, 7) = 5, min(5, 7, 8) = 5, min(7, 8, 3) = 3
    // and min(8, 3) = 3.
    const cv::Mat rowExpected = (cv::Mat_<uchar>(1, 5) << 5, 5, 5, 3, 3);
    EXPECT_EQ(cv::norm(MinFilter3x3(row, schedule), rowExpected, cv::NORM_INF), 0.0);
  }
}

TEST(BlendSchedules, FastTableBlendAndMinimumGiveTheStraightBytes) {
  // Values such as 1/3, 0.7 and 0.999 have no exact double, so a fast path that reorders the
  // arithmetic could land on the other side of an integer and truncate differently.
  for (const double opacity : {0.0, 1.0 / 3, 0.5, 0.7, 0.999, 1.0}) {
    SCOPED_TRACE(opacity);
    auto straight = std::make_unique<BlendTable>();
    auto fast = std::make_unique<BlendTable>();
    GLT_ColorDodge(*straight, opacity, Schedule::Straight);
    GLT_ColorDodge(*fast, opacity, Schedule::Fast);
    EXPECT_TRUE(*straight == *fast);
  }
  for (const test::NamedPicture& picture : test::SchedulePictures()) {
    SCOPED_TRACE(picture.Name);
    cv::Mat grey, layer;
    cv::cvtColor(picture.Bgr, grey, cv::COLOR_BGR2GRAY);
    cv::flip(grey, layer, -1);  // a layer unrelated to the base at each pixel
    EXPECT_TRUE(test::Identical(MinFilter3x3(grey, Schedule::Straight),
                                MinFilter3x3(grey, Schedule::Fast)));
    EXPECT_TRUE(test::Identical(BlendMode(picture.Bgr, layer, 4, 0.7, Schedule::Straight),
                                BlendMode(picture.Bgr, layer, 4, 0.7, Schedule::Fast)));
    // Selector 8 covers the one-channel path, as the call above covers three channels. Both must
    // agree byte for byte, with no tolerance.
    EXPECT_TRUE(test::Identical(BlendMode(grey, layer, 8, 1.0, Schedule::Straight),
                                BlendMode(grey, layer, 8, 1.0, Schedule::Fast)));
  }
}

}  // namespace
}  // namespace quillmark
