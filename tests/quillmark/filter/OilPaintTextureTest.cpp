// Oil paint on canvas: the truncating quantisation against the per-pixel reference, the luma
// times the canvas power worked here for canvases written into a temporary working folder, and
// the refusals that leave the destination untouched.
#include "base/IntensityBins.h"

#include "OilPaintReference.h"
#include "PixelBuffers.h"
#include "WorkingFolder.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <fstream>
#include <limits>
#include <vector>

namespace quillmark::test {
namespace {

// Works out the canvas painting independently and demands that the export match it without any
// difference. Expected takes the quantised picture from ReferenceOilPaint and applies the canvas
// to its luma, while Paint runs OilPaintWithTexture on the same pixels. The export has no canvas
// argument: it finds yhwl.jpg in the working folder, so a test must first create its
// TemporaryWorkingFolder and write the canvas there before painting.
cv::Mat AsMat(const PixelBuffer& buffer) {
  cv::Mat bgr(buffer.Height, buffer.Width, CV_8UC3);
  for (int y = 0; y < buffer.Height; ++y)
    for (int x = 0; x < buffer.Width; ++x)
      for (int c = 0; c < 3; ++c) bgr.at<cv::Vec3b>(y, x)[c] = buffer.At(x, y, c);
  return bgr;
}

// The expected result: the truncating quantisation, its luma times canvas^exponent (the canvas
// already at the picture's size), back to B, G, R.
cv::Mat Expected(const cv::Mat& bgr, int radius, int levels, const cv::Mat& canvas,
                 float exponent) {
  cv::Mat yuv;
  cv::cvtColor(ReferenceOilPaint(bgr, radius, levels, false), yuv, cv::COLOR_BGR2YUV);
  for (int y = 0; y < yuv.rows; ++y)
    for (int x = 0; x < yuv.cols; ++x) {
      // A reference into the picture: only Y is changed, so U and V keep the colour while the
      // weave darkens it.
      uchar& luma = yuv.at<cv::Vec3b>(y, x)[0];
      // Exponent 0 gives a factor of 1 for any canvas value. Canvas 200 with exponent 2 gives
      // about 0.615, which turns a luma of 100 into 61.5 and, rounded, 62.
      const float weave = std::pow(canvas.at<uchar>(y, x) / 255.0f, exponent);
      // Keep the order of these float operations: another order can round differently, and the
      // tests allow no difference at all.
      luma = cv::saturate_cast<uchar>(luma / 255.0f * weave * 255);
    }
  cv::Mat out;
  cv::cvtColor(yuv, out, cv::COLOR_YUV2BGR);
  return out;
}

cv::Mat Paint(const PixelBuffer& src, int radius, int levels, float exponent) {
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, src.Channels, src.Stride, 0x5C);
  OilPaintWithTexture(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, radius, levels,
                      exponent);
  // The fresh buffer shows the destination as it was before the call. With a stride of 21 * 4 + 3
  // the first test also has three padding bytes in each row.
  EXPECT_TRUE(
      OtherBytesKept(dst, MakeBuffer(src.Width, src.Height, src.Channels, src.Stride, 0x5C)));
  return AsMat(dst);
}

TEST(IntensityBins, TruncatedMeansDifferFromRoundedOnes) {
  // One bin holds both pixels: red 200 and 201 give 200 either way; 201 and 202 give 201
  // truncated and 202 rounded (201.5 to even).
  cv::Mat pair(1, 2, CV_8UC3);
  pair.at<cv::Vec3b>(0, 0) = cv::Vec3b(10, 0, 200);
  pair.at<cv::Vec3b>(0, 1) = cv::Vec3b(11, 0, 201);
  EXPECT_EQ(QuantizeIntensityBins(pair, 1, 1, BinMean::Truncate).at<cv::Vec3b>(0, 0)[2], 200);
  EXPECT_EQ(QuantizeIntensityBins(pair, 1, 1, BinMean::Round).at<cv::Vec3b>(0, 0)[2], 200);
  pair.at<cv::Vec3b>(0, 0)[2] = 201;
  pair.at<cv::Vec3b>(0, 1)[2] = 202;
  EXPECT_EQ(QuantizeIntensityBins(pair, 1, 1, BinMean::Truncate).at<cv::Vec3b>(0, 0)[2], 201);
  EXPECT_EQ(QuantizeIntensityBins(pair, 1, 1, BinMean::Round).at<cv::Vec3b>(0, 0)[2], 202);
  // Blue 10 and 11 average 10.5, which truncates to 10.
  EXPECT_EQ(QuantizeIntensityBins(pair, 1, 1, BinMean::Truncate).at<cv::Vec3b>(0, 0)[0], 10);
}

TEST(OilPaintWithTexture, MultipliesTheLumaByTheUniformCanvasPower) {
  const TemporaryWorkingFolder folder;
  const PixelBuffer src = MakePicture(21, 15, 4, 21 * 4 + 3, 4);
  const cv::Mat bgr = AsMat(src);
  for (const int level : {255, 200, 90}) {
    folder.WriteUniformJpeg("yhwl.jpg", cv::Size(64, 48), level);
    // Stretching a uniform canvas leaves it uniform, so the expected one can be filled directly at
    // the picture's size.
    const cv::Mat canvas(bgr.size(), CV_8U, cv::Scalar(level));
    for (const float exponent : {0.0f, 1.0f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << "canvas " << level << ", exponent " << exponent);
      EXPECT_EQ(cv::norm(Paint(src, 3, 20, exponent), Expected(bgr, 3, 20, canvas, exponent),
                         cv::NORM_INF),
                0.0);
    }
  }
}

TEST(OilPaintWithTexture, StretchesACanvasOfAnotherSizeAndClampsItsArguments) {
  const TemporaryWorkingFolder folder;
  cv::Mat weave(37, 90, CV_8U);
  // The upper bound is exclusive, so the values run from 100 to 255.
  cv::randu(weave, 100, 256);
  // The random weave has to survive storage byte for byte; lossy compression would break the exact
  // comparison below.
  folder.WriteExact("yhwl.jpg", weave);
  const PixelBuffer src = MakePicture(24, 18, 3, 24 * 3, 6);
  const cv::Mat bgr = AsMat(src);
  cv::Mat canvas;
  // The interpolation has to be the one the export uses, or the weave would differ.
  cv::resize(weave, canvas, bgr.size(), 0, 0, cv::INTER_LINEAR);
  struct Case {
    int Radius, Levels;
  };
  // Expected receives the same raw arguments, so the reference does its own clamping: 0 and 0 work
  // as 1 and 1, 9 and 300 as 8 and 255.
  for (const Case c : {Case{2, 8}, Case{0, 0}, Case{9, 300}}) {
    SCOPED_TRACE(testing::Message() << "radius " << c.Radius << ", levels " << c.Levels);
    EXPECT_EQ(cv::norm(Paint(src, c.Radius, c.Levels, 1.5f),
                       Expected(bgr, c.Radius, c.Levels, canvas, 1.5f), cv::NORM_INF),
              0.0);
  }
}

// Which canvas the export meets depends on the working folder the caller has set up; only the
// exponent is passed in.
void ExpectRefused(float exponent) {
  const PixelBuffer src = MakePicture(12, 9, 4, 48, 1);
  PixelBuffer dst = MakeBuffer(12, 9, 4, 48, 0x5C);
  const PixelBuffer before = dst;
  try {
    OilPaintWithTexture(src.Data(), dst.Data(), 12, 9, 48, 3, 20, exponent);
    ADD_FAILURE() << "not refused";
  } catch (const cv::Exception& e) {
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    EXPECT_EQ(e.func, "OilPaintWithTexture");
  }
  EXPECT_EQ(dst.Bytes, before.Bytes);
}

TEST(OilPaintWithTexture, RefusesAMissingCanvasAndBadExponentsWithoutWriting) {
  const TemporaryWorkingFolder folder;
  ExpectRefused(1.0f);
  // The temporary stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the export opens it.
  std::ofstream(folder.Folder() / "yhwl.jpg") << "no picture";
  ExpectRefused(1.0f);
  // A readable canvas has to be in place before the loop, or the refusals would come from the
  // canvas and say nothing about the exponents.
  folder.WriteUniformJpeg("yhwl.jpg", cv::Size(8, 8), 200);
  for (const float exponent :
       {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    ExpectRefused(exponent);
}

}  // namespace
}  // namespace quillmark::test
