// The crayon sketch against the dodge formula at 70 % worked here with OpenCV's erosion as the
// 3 x 3 minimum, and the values of uniform pictures and thin lines worked by hand.
#include "BufferCalls.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace quillmark::test {
namespace {

PixelBuffer Reference(const PixelBuffer& picture) {
  const cv::Mat bgr = AsMat(picture);
  cv::Mat grey, layer;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  cv::erode(255 - grey, layer, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
  cv::Mat out(bgr.size(), CV_8UC3);
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x)
      for (int c = 0; c < 3; ++c) {
        const int base = bgr.at<cv::Vec3b>(y, x)[c];
        const int blend = layer.at<uchar>(y, x);
        const int dodge = blend == 255 ? 255 : std::min(255, 255 * base / (255 - blend));
        out.at<cv::Vec3b>(y, x)[c] = static_cast<uchar>(int(dodge * 0.7 + base * (1 - 0.7)));
      }
  return FromMat(out);
}

TEST(Crayon, DodgesEveryChannelWithTheNarrowedInverseAtSeventyPercent) {
  const PixelBuffer picture = MakePicture(64, 48, 3, 64 * 3, 11);
  const PixelBuffer result = Apply(picture, [](auto... a) { Crayon(a..., 0, 0); });
  EXPECT_EQ(BgrBytes(result), BgrBytes(Reference(picture)));
  // The trailing words are never read.
  const PixelBuffer other = Apply(picture, [](auto... a) { Crayon(a..., -7, 123456); });
  EXPECT_EQ(BgrBytes(other), BgrBytes(result));
}

TEST(Crayon, UniformPicturesWorkedByHand) {
  struct Case {
    int Grey, Expected;
  };
  // 100: blend 155, dodge 255, 178.5 + 30 -> 208; 0: blend 255 -> 178; 255 stays 255.
  for (const Case c : {Case{100, 208}, Case{0, 178}, Case{255, 255}}) {
    SCOPED_TRACE(c.Grey);
    const PixelBuffer result =
        Apply(Uniform(8, 5, c.Grey, c.Grey, c.Grey), [](auto... a) { Crayon(a..., 0, 0); });
    EXPECT_EQ(BgrBytes(result), BgrBytes(Uniform(8, 5, c.Expected, c.Expected, c.Expected)));
  }
}

TEST(Crayon, KeepsAOnePixelLineOnWhite) {
  // The minimum removes the line from the inverted layer, and a blend of 0 keeps every base.
  PixelBuffer picture = Uniform(9, 7, 255, 255, 255);
  for (int y = 0; y < 7; ++y) {
    picture.At(4, y, 0) = 40;
    picture.At(4, y, 1) = 90;
    picture.At(4, y, 2) = 20;
  }
  const PixelBuffer result = Apply(picture, [](auto... a) { Crayon(a..., 0, 0); });
  EXPECT_EQ(BgrBytes(result), BgrBytes(picture));
}

}  // namespace
}  // namespace quillmark::test
