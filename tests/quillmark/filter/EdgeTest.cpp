// The edge map against Sobel derivatives summed here with the mirrored border, the steps and
// uniform pictures worked by hand, and high-pass sharpening against the overlay rule applied to a
// high-pass layer built here; the fast schedules of both against their straight computation.
#include "filter/edge.h"

#include "BufferCalls.h"
#include "Schedules.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace quillmark::test {
namespace {

// Mirror without repeating the edge pixel.
int Reflect101(int i, int n) {
  // With one pixel the mirror has no period (2 * n - 2 is 0), and the loop below would swing
  // between -1 and 1 without end.
  if (n == 1) return 0;
  while (i < 0 || i >= n) i = i < 0 ? -i : 2 * n - 2 - i;
  // For n = 7, index -1 becomes 1 and index 7 becomes 5, so the edge pixels 0 and 6 are not read
  // twice.
  return i;
}

PixelBuffer EdgeReference(const PixelBuffer& picture) {
  const int w = picture.Width, h = picture.Height;
  // The 3 x 3 Sobel weights are the products of these two: slope along the derivative's axis,
  // smooth across it.
  const int smooth[3] = {1, 2, 1}, slope[3] = {-1, 0, 1};
  PixelBuffer out = MakeBuffer(w, h, 3, w * 3, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int gx = 0, gy = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int v = picture.At(Reflect101(x + dx, w), Reflect101(y + dy, h), c);
            gx += slope[dx + 1] * smooth[dy + 1] * v;
            gy += smooth[dx + 1] * slope[dy + 1] * v;
          }
        // The sign of a derivative is dropped, so rising and falling edges darken alike. With gx =
        // -60 and gy = 20 the byte is 175; with gx = 300 and gy = -100 the sum is 355 and the byte
        // stops at 0.
        const int sum = std::min(255, std::abs(gx)) + std::min(255, std::abs(gy));
        out.At(x, y, c) = uchar(std::max(0, 255 - sum));
      }
  return out;
}

TEST(FindEdge, IsWhiteLessTheAbsoluteSobelDerivativesOfEachChannel) {
  // The pictures one pixel wide or high reach the single-pixel case of Reflect101: the three
  // samples across that axis are the same pixel, so that derivative is 0.
  for (const auto& [width, height] : {std::pair{64, 48}, std::pair{1, 9}, std::pair{7, 1}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const PixelBuffer picture = MakePicture(width, height, 3, width * 3, 31);
    const PixelBuffer result = Apply(picture, [](auto... a) { FindEdge(a...); });
    EXPECT_EQ(BgrBytes(result), BgrBytes(EdgeReference(picture)));
  }
}

TEST(FindEdge, UniformPictureIsWhiteAndAStepDarkensOnlyItsChannel) {
  EXPECT_EQ(BgrBytes(Apply(Uniform(8, 6, 30, 140, 250), [](auto... a) { FindEdge(a...); })),
            BgrBytes(Uniform(8, 6, 255, 255, 255)));
  // Red steps from 0 to 255 between columns 3 and 4; |derivative| 1020 saturates to 255.
  PixelBuffer step = Uniform(8, 6, 100, 100, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 4; x < 8; ++x) step.At(x, y, 2) = 255;
  const PixelBuffer result = Apply(step, [](auto... a) { FindEdge(a...); });
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(result.At(x, y, 0), 255);
      EXPECT_EQ(result.At(x, y, 1), 255);
      // Only the windows centred on columns 3 and 4 span the step. At the right border column 8
      // mirrors to column 6, which has the same red, so no edge appears there.
      EXPECT_EQ(result.At(x, y, 2), x == 3 || x == 4 ? 0 : 255) << x << "," << y;
    }
}

// The overlay rule applied `count` times to a high-pass layer of the Gaussian of `sigma`.
PixelBuffer SharpenReference(const PixelBuffer& picture, float sigma, int count) {
  const cv::Mat image = AsMat(picture);
  cv::Mat blurred;
  // An empty size makes OpenCV derive the kernel from sigma, and the 0 after it means the vertical
  // sigma equals the horizontal one.
  cv::GaussianBlur(image, blurred, cv::Size(0, 0), sigma, 0, cv::BORDER_DEFAULT);
  PixelBuffer out = MakeBuffer(picture.Width, picture.Height, 3, picture.Width * 3, 0);
  for (int y = 0; y < image.rows; ++y)
    for (int x = 0; x < image.cols; ++x)
      for (int c = 0; c < 3; ++c) {
        // A flat area gives 127, and finer detail moves the layer up or down from there: base 200
        // over blurred 180 gives 147.
        const int detail = image.at<cv::Vec3b>(y, x)[c] - blurred.at<cv::Vec3b>(y, x)[c] + 127;
        const float l = float(std::clamp(detail, 0, 255) * (1.0 / 255));
        float b = float(image.at<cv::Vec3b>(y, x)[c] * (1.0 / 255));
        // The layer stays fixed while b carries its fraction from pass to pass, and each pass
        // picks its branch anew from the current b. Base 200 with layer 147 takes the second
        // branch: 1 - 0.4235 * 0.4314 = 0.8173, which is byte 208.
        for (int i = 0; i < count; ++i) b = b < 0.5f ? (b * 2) * l : 1 - (1 - l) * ((1 - b) * 2);
        out.At(x, y, c) = cv::saturate_cast<uchar>(std::nearbyint(b * 255.0f));
      }
  return out;
}

TEST(HighPassSharpen, OverlaysTheHighPassLayerCountTimes) {
  const PixelBuffer picture = MakePicture(64, 48, 3, 64 * 3, 41);
  for (const auto& [sigma, count] : {std::pair{1.5f, 1}, std::pair{3.0f, 2}, std::pair{0.7f, 5}}) {
    SCOPED_TRACE(testing::Message() << sigma << " " << count);
    const PixelBuffer result =
        Apply(picture, [=](auto... a) { HighPassSharpen(a..., sigma, count); });
    EXPECT_EQ(BgrBytes(result), BgrBytes(SharpenReference(picture, sigma, count)));
  }
}

TEST(HighPassSharpen, CountOfZeroOrLessKeepsThePicture) {
  const PixelBuffer picture = MakePicture(16, 12, 3, 48);
  for (const int count : {0, -3})
    EXPECT_EQ(Apply(picture, [count](auto... a) { HighPassSharpen(a..., 2.0f, count); }).Bytes,
              picture.Bytes);
}

TEST(HighPassSharpen, UniformPictureDarkensSlowlyPassByPass) {
  // Layer 127 lies just below one half: 100 stays 100 after one pass and is 96 after ten.
  const PixelBuffer picture = Uniform(10, 8, 100, 100, 100);
  EXPECT_EQ(Apply(picture, [](auto... a) { HighPassSharpen(a..., 2.0f, 1); }).Bytes, picture.Bytes);
  // Each pass multiplies by 2 * 127 / 255 = 0.996. One pass gives 99.6, which rounds to 100; ten
  // give 96.15. Rounding to bytes between passes would hold the value at 100, so this case shows
  // that fractions are kept.
  EXPECT_EQ(Apply(picture, [](auto... a) { HighPassSharpen(a..., 2.0f, 10); }).Bytes,
            Uniform(10, 8, 96, 96, 96).Bytes);
}

TEST(HighPassSharpen, SigmaWithoutKernelIsAnOpenCvError) {
  const PixelBuffer picture = MakePicture(16, 12, 3, 48);
  // Zero, negative and NaN sigmas all fail the test for being above 0, so no kernel size can be
  // derived from them.
  for (const float sigma : {0.0f, -1.0f, std::nanf("")})
    EXPECT_EQ(RefusalCode(picture, [sigma](auto... a) { HighPassSharpen(a..., sigma, 1); }),
              cv::Error::StsAssert);
}

TEST(EdgeSchedules, FastEdgeMapAndSharpeningGiveTheStraightBytes) {
  for (const NamedPicture& picture : SchedulePictures()) {
    SCOPED_TRACE(picture.Name);
    EXPECT_TRUE(Identical(FindEdgeImage(picture.Bgr, Schedule::Straight),
                          FindEdgeImage(picture.Bgr, Schedule::Fast)));
    // The count of 0 also holds the two schedules to each other when no overlay pass runs.
    for (const auto& [sigma, count] :
         {std::pair{2.0f, 1}, std::pair{0.8f, 3}, std::pair{5.0f, 0}}) {
      SCOPED_TRACE(testing::Message() << sigma << " " << count);
      EXPECT_TRUE(Identical(HighPassSharpenImage(picture.Bgr, sigma, count, Schedule::Straight),
                            HighPassSharpenImage(picture.Bgr, sigma, count, Schedule::Fast)));
    }
  }
}

}  // namespace
}  // namespace quillmark::test
