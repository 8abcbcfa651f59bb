// Oil paint against the per-pixel reference of its rule, and the bin rules worked by hand.
#include "OilPaintReference.h"
#include "PixelBuffers.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cfenv>

namespace quillmark::test {
namespace {

cv::Mat AsMat(const PixelBuffer& buffer) {
  cv::Mat bgr(buffer.Height, buffer.Width, CV_8UC3);
  for (int y = 0; y < buffer.Height; ++y)
    for (int x = 0; x < buffer.Width; ++x)
      for (int c = 0; c < 3; ++c) bgr.at<cv::Vec3b>(y, x)[c] = buffer.At(x, y, c);
  return bgr;
}

PixelBuffer FromMat(const cv::Mat& bgr) {
  PixelBuffer buffer = MakeBuffer(bgr.cols, bgr.rows, 3, bgr.cols * 3, 0);
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x)
      for (int c = 0; c < 3; ++c) buffer.At(x, y, c) = bgr.at<cv::Vec3b>(y, x)[c];
  return buffer;
}

cv::Mat RunOilPaint(const PixelBuffer& src, int radius, int levels) {
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, src.Channels, src.Stride, 0);
  OilPaint(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, radius, levels);
  return AsMat(dst);
}

void ExpectSame(const cv::Mat& a, const cv::Mat& b) {
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(cv::norm(a, b, cv::NORM_INF), 0.0);
}

TEST(OilPaint, MatchesThePerPixelReference) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  const PixelBuffer picture = MakePicture(19, 13, 3, 19 * 3 + 2, 5);
  const cv::Mat bgr = AsMat(picture);
  struct Case {
    int Radius, Levels;
  };
  // Clamped values included: 0 works as 1, 9 as 8, levels 0 as 1 and 300 as 255.
  const Case cases[] = {{1, 1}, {2, 8}, {3, 20}, {5, 255}, {0, 0}, {9, 300}, {-4, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.Radius << ", levels " << c.Levels);
    ExpectSame(RunOilPaint(picture, c.Radius, c.Levels),
               ReferenceOilPaint(bgr, c.Radius, c.Levels, true));
  }
  ExpectSame(RunOilPaint(picture, 0, 0), RunOilPaint(picture, 1, 1));
  ExpectSame(RunOilPaint(picture, 9, 300), RunOilPaint(picture, 8, 255));
}

TEST(OilPaint, FiltersSingleRowsAndColumnsAlongTheirLength) {
  const cv::Mat bgr = AsMat(MakePicture(17, 9, 3, 51, 3));
  for (const cv::Mat& line : {cv::Mat(bgr.row(4)), cv::Mat(bgr.col(6))}) {
    const cv::Mat copy = line.clone();
    ExpectSame(RunOilPaint(FromMat(copy), 2, 10), ReferenceOilPaint(copy, 2, 10, true));
  }
}

TEST(OilPaint, RoundsTheModeMeanHalvesToEven) {
  // Both pixels fall into bin 0 of a single level: each output is the mean of the pair,
  // (1, 2) -> 1.5 -> 2, (2, 3) -> 2.5 -> 2, (3, 4) -> 3.5 -> 4.
  cv::Mat pair(1, 2, CV_8UC3);
  pair.at<cv::Vec3b>(0, 0) = cv::Vec3b(1, 2, 3);
  pair.at<cv::Vec3b>(0, 1) = cv::Vec3b(2, 3, 4);
  const cv::Mat out = RunOilPaint(FromMat(pair), 1, 1);
  for (int x = 0; x < 2; ++x) EXPECT_EQ(out.at<cv::Vec3b>(0, x), cv::Vec3b(2, 2, 4));
}

TEST(OilPaint, TiedBinsTakeTheDarkerMeanAndWhiteNeedsAMajority) {
  // Levels 1: bin 1 holds only pure white. One white and one black pixel tie: black wins.
  cv::Mat pair(1, 2, CV_8UC3);
  pair.at<cv::Vec3b>(0, 0) = cv::Vec3b(255, 255, 255);
  pair.at<cv::Vec3b>(0, 1) = cv::Vec3b(0, 0, 0);
  cv::Mat out = RunOilPaint(FromMat(pair), 1, 1);
  EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
  EXPECT_EQ(out.at<cv::Vec3b>(0, 1), cv::Vec3b(0, 0, 0));

  // Two whites against one grey in the middle pixel's window: white wins there, while the
  // right end's window holds one white and the grey and keeps the grey.
  cv::Mat three(1, 3, CV_8UC3, cv::Scalar::all(255));
  three.at<cv::Vec3b>(0, 2) = cv::Vec3b(10, 20, 30);
  out = RunOilPaint(FromMat(three), 1, 1);
  EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
  EXPECT_EQ(out.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 255, 255));
  EXPECT_EQ(out.at<cv::Vec3b>(0, 2), cv::Vec3b(10, 20, 30));
}

TEST(OilPaint, KeepsUniformAndSinglePixelPictures) {
  const cv::Mat uniform(9, 7, CV_8UC3, cv::Scalar(40, 120, 200));
  ExpectSame(RunOilPaint(FromMat(uniform), 3, 20), uniform);
  const cv::Mat single(1, 1, CV_8UC3, cv::Scalar(7, 99, 250));
  ExpectSame(RunOilPaint(FromMat(single), 8, 255), single);
}

}  // namespace
}  // namespace quillmark::test
