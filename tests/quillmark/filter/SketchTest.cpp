// The sketch against a reference built here from the dodge formula, OpenCV's erosion and the
// weighted mix, its two ends (blur only, sketch only) and its refusals.
#include "BufferCalls.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmark::test {
namespace {

cv::Mat Blurred(const PixelBuffer& picture) {
  cv::Mat bgr = AsMat(picture).clone();
  if (picture.Channels == 4) cv::cvtColor(bgr, bgr, cv::COLOR_BGRA2BGR);
  cv::Mat blurred;
  cv::GaussianBlur(bgr, blurred, cv::Size(3, 3), 0, 0, cv::BORDER_DEFAULT);
  return blurred;
}

// The grey dodge sketch: the grey blurred picture dodged with its inverse, eroded by 3 x 3.
cv::Mat DodgeSketch(const cv::Mat& blurred) {
  cv::Mat grey, layer;
  cv::cvtColor(blurred, grey, cv::COLOR_BGR2GRAY);
  cv::erode(255 - grey, layer, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
  cv::Mat dodge(grey.size(), CV_8UC1);
  for (int y = 0; y < grey.rows; ++y)
    for (int x = 0; x < grey.cols; ++x) {
      const int a = grey.at<uchar>(y, x);
      const int b = layer.at<uchar>(y, x);
      dodge.at<uchar>(y, x) =
          static_cast<uchar>(b == 255 ? 255 : std::min(255, 255 * a / (255 - b)));
    }
  return dodge;
}

// Blurred and sketch mixed by the level with weights formed as doubles. The mix is OpenCV's
// weighted sum, whose single-precision rounding depends on the processor's fused multiply-add.
PixelBuffer Reference(const PixelBuffer& picture, double level) {
  const cv::Mat blurred = Blurred(picture);
  cv::Mat sketch, mixed;
  cv::cvtColor(DodgeSketch(blurred), sketch, cv::COLOR_GRAY2BGR);
  cv::addWeighted(blurred, (100 - level) * 0.01, sketch, level * 0.01, 0, mixed);
  return FromMat(mixed);
}

TEST(Sketch, MixesTheBlurredPictureWithTheDodgeSketchByTheLevel) {
  const PixelBuffer picture = MakePicture(64, 48, 3, 64 * 3, 3);
  for (const double level : {0.0, 25.0, 50.0, 80.0, 100.0, -30.0, 150.0}) {
    SCOPED_TRACE(level);
    const PixelBuffer result = Apply(picture, [level](auto... a) { Sketch(a..., level); });
    EXPECT_EQ(BgrBytes(result), BgrBytes(Reference(picture, level)));
  }
}

TEST(Sketch, LevelZeroIsTheThreeByThreeBlur) {
  const PixelBuffer picture = MakePicture(64, 48, 4, 64 * 4 + 9, 5);
  const PixelBuffer result = Apply(picture, [](auto... a) { Sketch(a..., 0.0); });
  EXPECT_EQ(BgrBytes(result), BgrBytes(FromMat(Blurred(picture))));
}

TEST(Sketch, FullLevelTurnsAUniformPictureWhite) {
  for (const int grey : {0, 1, 100, 254, 255}) {
    SCOPED_TRACE(grey);
    const PixelBuffer picture = Uniform(9, 7, grey, grey, grey);
    const PixelBuffer result = Apply(picture, [](auto... a) { Sketch(a..., 100.0); });
    EXPECT_EQ(BgrBytes(result), BgrBytes(Uniform(9, 7, 255, 255, 255)));
  }
}

TEST(Sketch, RefusesALevelThatIsNotANumber) {
  const PixelBuffer picture = MakePicture(16, 12, 3, 48);
  for (const double level :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(RefusalCode(picture, [level](auto... a) { Sketch(a..., level); }),
              cv::Error::StsAssert);
  }
}

}  // namespace
}  // namespace quillmark::test
