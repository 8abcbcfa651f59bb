// The one-step filters against references written here: box and Gaussian means, the median, the
// mosaic's blocks worked by hand, stylisation and inpainting.
#include "PixelBuffers.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace quillmark::test {
namespace {

// Mirror without repeating the edge pixel (OpenCV's default border).
int Reflect101(int i, int n) {
  if (n == 1) return 0;
  while (i < 0 || i >= n) i = i < 0 ? -i : 2 * n - 2 - i;
  return i;
}

// The separable filter `kernel` x `kernel` of a B, G, R buffer, mirrored border, rounded.
PixelBuffer Convolve(const PixelBuffer& src, const std::vector<double>& kernel) {
  PixelBuffer out = MakeBuffer(src.Width, src.Height, 3, src.Width * 3, 0);
  const int r = int(kernel.size()) / 2;
  for (int y = 0; y < src.Height; ++y)
    for (int x = 0; x < src.Width; ++x)
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx)
            sum += kernel[dy + r] * kernel[dx + r] *
                   src.At(Reflect101(x + dx, src.Width), Reflect101(y + dy, src.Height), c);
        out.At(x, y, c) = static_cast<unsigned char>(std::lround(sum));
      }
  return out;
}

// Largest difference between the B, G, R bytes of two buffers of the same size.
int MaxDifference(const PixelBuffer& a, const PixelBuffer& b) {
  int worst = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y, c) - b.At(x, y, c)));
  return worst;
}

using Filter = std::function<void(const unsigned char*, unsigned char*, int, int, int)>;

PixelBuffer Apply(const PixelBuffer& src, const Filter& filter) {
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, src.Channels, src.Stride, 0);
  filter(src.Data(), dst.Data(), src.Width, src.Height, src.Stride);
  return dst;
}

// The error code a filter raises on `src`, with the destination checked to be untouched.
std::optional<int> RefusalCode(const PixelBuffer& src, const Filter& filter) {
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, src.Channels, src.Stride, 0x5C);
  const PixelBuffer before = dst;
  std::optional<int> code;
  try {
    filter(src.Data(), dst.Data(), src.Width, src.Height, src.Stride);
  } catch (const cv::Exception& e) {
    code = e.code;
  }
  EXPECT_EQ(dst.Bytes, before.Bytes) << "destination written";
  return code;
}

cv::Mat AsMat(const PixelBuffer& buffer) {
  return cv::Mat(buffer.Height, buffer.Width, CV_8UC(buffer.Channels),
                 const_cast<unsigned char*>(buffer.Data()), buffer.Stride);
}

const PixelBuffer kPicture = MakePicture(19, 14, 3, 19 * 3);

TEST(BoxFilter, IsTheMeanOverTheWindow) {
  for (const int k : {3, 5}) {
    SCOPED_TRACE(k);
    const PixelBuffer result = Apply(kPicture, [k](auto... a) { BoxFilter(a..., k); });
    EXPECT_LE(MaxDifference(result, Convolve(kPicture, std::vector<double>(k, 1.0 / k))), 1);
  }
  EXPECT_EQ(Apply(kPicture, [](auto... a) { BoxFilter(a..., 1); }).Bytes, kPicture.Bytes);
}

TEST(GaussFilter, IsTheGaussianOfTheDerivedSize) {
  for (const double sigma : {0.8, 1.5}) {
    SCOPED_TRACE(sigma);
    // Kernel size derived from sigma for 8-bit pictures: round(6 sigma + 1), made odd.
    const int n = int(std::lround(sigma * 6 + 1)) | 1;
    std::vector<double> kernel(n);
    double total = 0;
    for (int i = 0; i < n; ++i)
      total += kernel[i] = std::exp(-std::pow(i - n / 2, 2) / (2 * sigma * sigma));
    for (double& w : kernel) w /= total;
    const PixelBuffer result = Apply(kPicture, [sigma](auto... a) { GaussFilter(a..., sigma); });
    EXPECT_LE(MaxDifference(result, Convolve(kPicture, kernel)), 1);
  }
}

TEST(GaussFilter, SigmaWithoutKernelIsAnOpenCvError) {
  for (const double sigma : {0.0, -1.0})
    EXPECT_EQ(RefusalCode(kPicture, [sigma](auto... a) { GaussFilter(a..., sigma); }),
              cv::Error::StsAssert);
}

TEST(MedianFilter, IsTheMedianWithRepeatedEdges) {
  for (const int k : {3, 5}) {
    SCOPED_TRACE(k);
    const PixelBuffer result = Apply(kPicture, [k](auto... a) { MedianFilter(a..., k); });
    int worst = 0;
    for (int y = 0; y < kPicture.Height; ++y)
      for (int x = 0; x < kPicture.Width; ++x)
        for (int c = 0; c < 3; ++c) {
          std::vector<int> window;
          for (int dy = -k / 2; dy <= k / 2; ++dy)
            for (int dx = -k / 2; dx <= k / 2; ++dx)
              window.push_back(kPicture.At(std::clamp(x + dx, 0, kPicture.Width - 1),
                                           std::clamp(y + dy, 0, kPicture.Height - 1), c));
          std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
          worst = std::max(worst, std::abs(result.At(x, y, c) - window[window.size() / 2]));
        }
    EXPECT_EQ(worst, 0);
  }
  EXPECT_EQ(Apply(kPicture, [](auto... a) { MedianFilter(a..., 1); }).Bytes, kPicture.Bytes);
  EXPECT_EQ(RefusalCode(kPicture, [](auto... a) { MedianFilter(a..., 4); }), cv::Error::StsAssert);
}

// A 5 x 5 grey ramp 40 x + 5 y in all three channels.
PixelBuffer Ramp() {
  PixelBuffer ramp = MakeBuffer(5, 5, 3, 15, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c) ramp.At(x, y, c) = static_cast<unsigned char>(40 * x + 5 * y);
  return ramp;
}

TEST(Mosaic, CellOfOneKeepsThePicture) {
  EXPECT_EQ(Apply(kPicture, [](auto... a) { Mosaic(a..., 1.0f); }).Bytes, kPicture.Bytes);
}

TEST(Mosaic, CellOfTwoMakesBlocksOfTheReducedPicture) {
  // 5 x 5 reduces to 2 x 2; the reduced pixels sample the ramp at 0.75 and 3.25 in each
  // direction, and enlarge back to blocks of 3 and 2 columns (rows).
  const PixelBuffer result = Apply(Ramp(), [](auto... a) { Mosaic(a..., 2.0f); });
  const double at[2] = {0.75, 3.25};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const double expected = 40 * at[x < 3 ? 0 : 1] + 5 * at[y < 3 ? 0 : 1];
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(result.At(x, y, c), expected, 1.0) << x << "," << y;
    }
}

TEST(Mosaic, CellBelowOneEnlargesAndShrinksWithoutBlocks) {
  // Cell 0.5: the picture doubles by linear interpolation and every second sample comes back,
  // the one a quarter pixel up and left of each pixel (clamped at the first row and column).
  const PixelBuffer result = Apply(Ramp(), [](auto... a) { Mosaic(a..., 0.5f); });
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const double expected = 40 * std::max(0.0, x - 0.25) + 5 * std::max(0.0, y - 0.25);
      EXPECT_NEAR(result.At(x, y, 0), expected, 1.0) << x << "," << y;
    }
}

TEST(Mosaic, RefusesCellsWithoutAUsableReducedPicture) {
  const float cells[] = {0.0f,
                         -2.0f,
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         1e-30f,
                         1e-4f,
                         std::numeric_limits<float>::denorm_min(),
                         20.0f /* wider than the picture: empty reduced size */};
  for (const float cell : cells) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(RefusalCode(kPicture, [cell](auto... a) { Mosaic(a..., cell); }),
              cv::Error::StsAssert);
  }
}

TEST(Cartoon, IsTheStylisationOfTheBlueGreenRedPicture) {
  const PixelBuffer four = MakePicture(19, 14, 4, 19 * 4);
  const PixelBuffer result = Apply(four, [](auto... a) { Cartoon(a..., 40.0f, 0.3f); });
  cv::Mat bgr, expected;
  cv::cvtColor(AsMat(four), bgr, cv::COLOR_BGRA2BGR);
  cv::stylization(bgr, expected, 40.0f, 0.3f);
  cv::Mat got;
  cv::cvtColor(AsMat(result), got, cv::COLOR_BGRA2BGR);
  EXPECT_EQ(cv::norm(got, expected, cv::NORM_INF), 0.0);
}

class InpaintTest : public testing::TestWithParam<int> {};

TEST_P(InpaintTest, ZeroMaskKeepsThePicture) {
  const PixelBuffer mask = MakeBuffer(kPicture.Width, kPicture.Height, 3, kPicture.Stride, 0);
  const PixelBuffer result =
      Apply(kPicture, [&](const unsigned char* s, unsigned char* d, int w, int h, int st) {
        Inpaint(s, mask.Data(), d, w, h, st, 3, GetParam());
      });
  EXPECT_EQ(result.Bytes, kPicture.Bytes);
}

TEST_P(InpaintTest, FillsTheMaskedHoleFromItsSurroundings) {
  // A flat four-channel picture with a scribbled square; the mask marks the square by its B, G, R
  // bytes, and a pixel marked only in its alpha byte is no part of the mask.
  PixelBuffer picture = MakeBuffer(16, 12, 4, 16 * 4 + 5, 0);
  PixelBuffer mask = MakeBuffer(16, 12, 4, picture.Stride, 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool hole = x >= 6 && x < 10 && y >= 4 && y < 8;
      const unsigned char colour[3] = {60, 120, 200};
      for (int c = 0; c < 3; ++c) {
        picture.At(x, y, c) =
            hole ? static_cast<unsigned char>((x * 67 + y * 31 + c * 90) % 256) : colour[c];
        mask.At(x, y, c) = hole ? 255 : 0;
      }
      picture.At(x, y, 3) = 255;
    }
  picture.At(2, 2, 0) = 0;
  mask.At(2, 2, 3) = 255;
  const PixelBuffer result =
      Apply(picture, [&](const unsigned char* s, unsigned char* d, int w, int h, int st) {
        Inpaint(s, mask.Data(), d, w, h, st, 3, GetParam());
      });
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const unsigned char expected[3] = {static_cast<unsigned char>(x == 2 && y == 2 ? 0 : 60), 120,
                                         200};
      // Telea's gradient term leaves a few levels of wobble inside the filled hole.
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(result.At(x, y, c), expected[c], 3) << x << "," << y << "," << c;
    }
}

TEST(Inpaint, RefusesAnUnknownMethodWithoutWriting) {
  const PixelBuffer mask = MakeBuffer(kPicture.Width, kPicture.Height, 3, kPicture.Stride, 255);
  for (const int method : {-1, 2, 7}) {
    SCOPED_TRACE(method);
    EXPECT_TRUE(
        RefusalCode(kPicture, [&](const unsigned char* s, unsigned char* d, int w, int h, int st) {
          Inpaint(s, mask.Data(), d, w, h, st, 3, method);
        }).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, InpaintTest, testing::Values(cv::INPAINT_NS, cv::INPAINT_TELEA),
                         [](const auto& info) { return info.param == 0 ? "NS" : "Telea"; });

}  // namespace
}  // namespace quillmark::test
