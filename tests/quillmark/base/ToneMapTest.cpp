// Tone map, texture rendering, tiling and layer product: target shares worked from the formula
// here, tiles laid out by hand, a texture exponent worked for uniform layers, and black texture
// pixels that must not spoil the rendering.
#include "Schedules.h"
#include "base/ToneMap.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace quillmark {
namespace {

// Pixels of a one-channel float image other than `value`, NaN included (OpenCV's comparisons
// let NaN pass as equal).
int CountOther(const cv::Mat& image, float value) {
  int count = 0;
  for (int y = 0; y < image.rows; ++y)
    for (int x = 0; x < image.cols; ++x) count += !(image.at<float>(y, x) == value);
  return count;
}

// The target density of the pencil parameters, straight from the formula in double precision.
std::array<double, 256> WorkedCdf() {
  std::array<double, 256> cdf{};
  double density[256], sum = 0;
  for (int v = 0; v < 256; ++v) {
    const double bright = 76.0 / 9.0 * std::exp(-(255.0 - v) / 9.0);
    const double mid = (v >= 100 && v <= 225) ? 22.0 / 125.0 : 0.0;
    const double dark = 2.0 * std::exp(-(v - 90.0) * (v - 90.0) / (2.0 * 121.0)) /
                        std::sqrt(2.0 * std::numbers::pi * 11.0);
    density[v] = bright + mid + dark;
    sum += density[v];
  }
  double running = 0;
  for (int v = 0; v < 256; ++v) cdf[size_t(v)] = running += density[v] / sum;
  return cdf;
}

TEST(TargetToneCdf, FollowsThePencilHistogram) {
  const std::array<double, 256> cdf = TargetToneCdf(kPencilTone);
  const std::array<double, 256> worked = WorkedCdf();
  for (size_t v = 0; v < 256; ++v) EXPECT_NEAR(cdf[v], worked[v], 1e-6) << v;
  // About 71 % of the target lies above level 225.
  EXPECT_NEAR(cdf[100], 0.052, 5e-4);
  EXPECT_NEAR(cdf[150], 0.143, 5e-4);
  EXPECT_NEAR(cdf[225], 0.290, 5e-4);
  EXPECT_NEAR(cdf[250], 0.686, 5e-4);
  EXPECT_NEAR(cdf[254], 0.923, 5e-4);
  EXPECT_DOUBLE_EQ(cdf[255], 1.0);
}

TEST(GetToneMap, MapsEachSmoothedLevelToTheNearestTargetShare) {
  cv::Mat grey(48, 64, CV_8U);
  cv::RNG rng(3);
  rng.fill(grey, cv::RNG::UNIFORM, 0, 256);
  cv::Mat smoothed;
  cv::GaussianBlur(grey, smoothed, cv::Size(7, 7), 0, 0, cv::BORDER_DEFAULT);

  std::array<double, 256> counts{};
  for (int y = 0; y < smoothed.rows; ++y)
    for (int x = 0; x < smoothed.cols; ++x) counts[smoothed.at<uchar>(y, x)] += 1;
  const std::array<double, 256> target = WorkedCdf();
  int map[256];
  double share = 0;
  for (int j = 0; j < 256; ++j) {
    share += counts[size_t(j)] / smoothed.total();
    map[j] = 0;
    for (int v = 1; v < 256; ++v)
      if (std::abs(target[size_t(v)] - share) < std::abs(target[size_t(map[j])] - share))
        map[j] = v;
  }

  const cv::Mat tone = GetToneMap(grey, kPencilTone);
  EXPECT_EQ(cv::norm(grey, smoothed, cv::NORM_INF), 0.0) << "the grey image is smoothed in place";
  ASSERT_EQ(tone.type(), CV_32F);
  for (int y = 0; y < tone.rows; ++y)
    for (int x = 0; x < tone.cols; ++x)
      ASSERT_FLOAT_EQ(tone.at<float>(y, x), map[smoothed.at<uchar>(y, x)] / 255.0f);
}

TEST(GetToneMap, UniformPictureBecomesWhite) {
  for (const int level : {0, 90, 254}) {
    cv::Mat grey(20, 30, CV_8U, cv::Scalar(level));
    const cv::Mat tone = GetToneMap(grey, kPencilTone);
    EXPECT_EQ(CountOther(tone, 1.0f), 0) << level;
  }
}

// A tile whose every value tells its column (and row).
cv::Mat Ramp(int rows, int cols) {
  cv::Mat tile(rows, cols, CV_32F);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) tile.at<float>(r, c) = float(100 * r + c);
  return tile;
}

// The tiled column c for a tile C0 wide with seam h, cut at `width`: the tile's columns up to
// C0 - h, then periods of seam and columns h..C0 - h - 1, the last h columns of the final
// doubling being the tile's own last columns.
float TiledAt(const cv::Mat& tile, int r, int c, int width) {
  const int c0 = tile.cols, h = c0 / 4, period = c0 - h;
  int length = c0;
  while (length < width) length = 2 * length - h;
  if (c >= length - h) return tile.at<float>(r, c0 - h + (c - (length - h)));
  if (c < period) return tile.at<float>(r, c);
  const int k = (c - period) % period;
  if (k >= h) return tile.at<float>(r, k);
  const double w = double(k + 1) / h;
  return float((1 - w) * tile.at<float>(r, c0 - h + k) + w * tile.at<float>(r, k));
}

TEST(TileToWidth, RepeatsTheTileWithCrossFadedSeams) {
  for (const int c0 : {4, 5, 8, 16, 23}) {
    const cv::Mat tile = Ramp(3, c0);
    for (const int width : {c0 - 1, c0, c0 + 1, 3 * c0, 100, 257}) {
      SCOPED_TRACE(testing::Message() << "tile " << c0 << ", width " << width);
      const cv::Mat tiled = TileToWidth(tile, width);
      ASSERT_EQ(tiled.size(), cv::Size(width, 3));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < width; ++c)
          ASSERT_FLOAT_EQ(tiled.at<float>(r, c), TiledAt(tile, r, c, width)) << c;
    }
  }
  // Four columns: a one-column seam of weight 1, the tile's column 0, so a period of 3.
  const cv::Mat four = TileToWidth(Ramp(1, 4), 12);
  for (int c = 0; c < 12; ++c) EXPECT_EQ(four.at<float>(0, c), float(c % 3));
  // Seam weights for h = 4: 0.25, 0.5, 0.75, 1 from the last four columns into the first four.
  const cv::Mat sixteen = TileToWidth(Ramp(1, 16), 20);
  const float weights[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (int q = 0; q < 4; ++q)
    EXPECT_FLOAT_EQ(sixteen.at<float>(0, 12 + q), (1 - weights[q]) * (12 + q) + weights[q] * q);
}

TEST(TileToWidth, AbutsTilesTooNarrowForASeam) {
  const cv::Mat tiled = TileToWidth(Ramp(2, 3), 10);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(tiled.at<float>(1, c), 100.0f + float(c % 3));
}

TEST(TileToHeight, IsTheSameAlongTheRows) {
  const cv::Mat tile = Ramp(9, 5);
  cv::Mat turned;
  cv::transpose(tile, turned);
  const cv::Mat tiled = TileToHeight(tile, 40);
  ASSERT_EQ(tiled.size(), cv::Size(5, 40));
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 5; ++c) ASSERT_FLOAT_EQ(tiled.at<float>(r, c), TiledAt(turned, c, r, 40));
}

TEST(RenderTexture, UniformLayersGiveTheTextureToTheWorkedExponent) {
  // A uniform texture v and tone t: B = ln(2 - t) / ln(1 + v) is uniform, so only its mean is in
  // the spectrum, where the Laplacian's transfer function is 0: beta = B, and the result is
  // v^B everywhere.
  for (const int level : {40, 128, 230}) {
    for (const float t : {0.0f, 0.3f, 0.8f}) {
      const cv::Mat texture(300, 260, CV_8U, cv::Scalar(level));
      const cv::Mat tone(48, 64, CV_32F, cv::Scalar(t));
      const cv::Mat rendered = RenderTexture(tone, texture);
      ASSERT_EQ(rendered.size(), tone.size());
      const double v = level / 255.0;
      const double expected = std::pow(v, std::log(2.0 - t) / std::log(1.0 + v));
      double low, high;
      cv::minMaxLoc(rendered, &low, &high);
      EXPECT_NEAR(low, expected, 1e-4) << level << " " << t;
      EXPECT_NEAR(high, expected, 1e-4) << level << " " << t;
    }
  }
}

TEST(RenderTexture, WhitePaperOrWhiteToneStaysWhite) {
  cv::Mat tone(48, 64, CV_32F);
  cv::randu(tone, 0.0f, 1.0f);
  const cv::Mat white(256, 256, CV_8U, cv::Scalar(255));
  EXPECT_EQ(CountOther(RenderTexture(tone, white), 1.0f), 0);

  // Where the tone is white the exponent is 0: the texture vanishes, black pixels included.
  cv::Mat texture(256, 256, CV_8U);
  cv::randu(texture, 0, 256);
  texture(cv::Rect(100, 100, 80, 80)).setTo(0);
  const cv::Mat ones(48, 64, CV_32F, cv::Scalar(1.0f));
  EXPECT_EQ(CountOther(RenderTexture(ones, texture), 1.0f), 0);
}

TEST(RenderTexture, BlackTexturePixelsSpoilNothing) {
  cv::Mat texture(240, 240, CV_8U, cv::Scalar(180));
  texture(cv::Rect(110, 110, 20, 20)).setTo(0);
  const cv::Mat tone(48, 64, CV_32F, cv::Scalar(0.5f));
  const cv::Mat rendered = RenderTexture(tone, texture);
  EXPECT_TRUE(cv::checkRange(rendered)) << "NaN or infinity in the rendering";
  double low, high;
  cv::minMaxLoc(rendered, &low, &high);
  EXPECT_GE(low, 0.0);
  EXPECT_LE(high, 1.0);
  // Far from the black patch's copies the rendering is the uniform texture's.
  const double v = 180 / 255.0;
  EXPECT_NEAR(rendered.at<float>(0, 0), std::pow(v, std::log(1.5) / std::log(1.0 + v)), 0.05);
}

TEST(MultiplyImages, MultipliesUnitValuesAndRounds) {
  cv::Mat bytes(5, 7, CV_8U);
  cv::randu(bytes, 0, 256);
  const cv::Mat ones(5, 7, CV_32F, cv::Scalar(1.0f));
  EXPECT_EQ(cv::norm(MultiplyImages(bytes, ones), bytes, cv::NORM_INF), 0.0);
  EXPECT_EQ(cv::norm(MultiplyImages(ones, bytes), bytes, cv::NORM_INF), 0.0);
  const cv::Mat half(5, 7, CV_32F, cv::Scalar(0.5f));
  const cv::Mat product = MultiplyImages(half, half);
  EXPECT_EQ(product.type(), CV_8U);
  EXPECT_EQ(cv::countNonZero(product != 64), 0);  // 63.75 rounded
}

TEST(MultiplyImages, RefusesLayersOfDifferentSizes) {
  const cv::Mat a(5, 7, CV_32F, cv::Scalar(1.0f)), b(5, 6, CV_32F, cv::Scalar(1.0f));
  try {
    MultiplyImages(a, b);
    FAIL();
  } catch (const cv::Exception& e) {
    EXPECT_EQ(e.code, cv::Error::StsAssert);
  }
}

using ToneMapSchedule = test::ScheduleTest;

TEST_F(ToneMapSchedule, RenderTextureFastMatchesStraight) {
  // Paper tiles of 7 x 4 pixels (one-pixel seams) and of 124 x 124 (seams of 31).
  std::vector<cv::Mat> textures;
  for (const cv::Size size : {cv::Size(240, 222), cv::Size(512, 512)}) {
    cv::Mat texture;
    cv::cvtColor(test::SchedulePicture(size, 9), texture, cv::COLOR_BGR2GRAY);
    texture(cv::Rect(110, 110, 10, 10)).setTo(0);  // black texture pixels
    textures.push_back(texture);
  }
  std::vector<cv::Size> sizes(std::begin(test::kScheduleSizes), std::end(test::kScheduleSizes));
  // Several doublings of the larger tile along the width and one along the height, and the same
  // size twice (its Laplacian spectrum is kept from the first).
  sizes.insert(sizes.end(), {cv::Size(500, 131), cv::Size(500, 131), cv::Size(130, 300)});
  int seed = 1;
  for (const cv::Mat& texture : textures) {
    for (const cv::Size size : sizes) {
      cv::Mat tone(size, CV_32F);
      cv::RNG(seed++).fill(tone, cv::RNG::UNIFORM, 0.0, 1.0);
      SCOPED_TRACE(testing::Message() << "texture " << texture.size() << ", tone " << size);
      // The Laplacian's spectrum needs three rows and columns: both refuse smaller tone maps.
      if (size.width < 3 || size.height < 3) {
        EXPECT_THROW(RenderTexture(tone, texture), cv::Exception);
        EXPECT_THROW(RenderTexture(tone, texture, Schedule::Straight), cv::Exception);
        continue;
      }
      EXPECT_TRUE(test::Identical(RenderTexture(tone, texture),
                                  RenderTexture(tone, texture, Schedule::Straight)));
    }
  }
}

TEST_F(ToneMapSchedule, MultiplyImagesFastMatchesStraight) {
  // Every pair of byte values, and bytes times floats beyond 0..1, infinite and not a number.
  cv::Mat a(256, 256, CV_8U), b(256, 256, CV_8U);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      a.at<uchar>(y, x) = uchar(y);
      b.at<uchar>(y, x) = uchar(x);
    }
  cv::Mat f(256, 256, CV_32F);
  cv::RNG(3).fill(f, cv::RNG::UNIFORM, -0.5, 1.5);
  f.at<float>(0, 0) = std::numeric_limits<float>::quiet_NaN();
  f.at<float>(0, 1) = std::numeric_limits<float>::infinity();
  f.at<float>(0, 2) = -std::numeric_limits<float>::infinity();
  for (const auto& [left, right] :
       {std::pair{a, b}, std::pair{a, f}, std::pair{f, a}, std::pair{f, f}})
    EXPECT_TRUE(test::Identical(MultiplyImages(left, right),
                                MultiplyImages(left, right, Schedule::Straight)));
}

}  // namespace
}  // namespace quillmark
