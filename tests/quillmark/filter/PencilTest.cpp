// Pencil drawing: stroke lengths, kernel rotation, the stroke layer against a box sum worked for
// one direction, stroke directions, any direction count, and the refused arguments.
#include "filter/pencil.h"

#include "base/ToneMap.h"

#include "PixelBuffers.h"
#include "Schedules.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <climits>
#include <cmath>
#include <limits>

namespace quillmark::test {
namespace {

// The 3 x 3 smoothed grey picture's |dx| + |dy|, 0 on the border, as floats.
cv::Mat Gradient(const cv::Mat& grey) {
  cv::Mat g;
  cv::GaussianBlur(grey, g, cv::Size(3, 3), 0, 0, cv::BORDER_DEFAULT);
  cv::Mat gradient = cv::Mat::zeros(g.size(), CV_32F);
  for (int r = 1; r < g.rows - 1; ++r)
    for (int c = 1; c < g.cols - 1; ++c)
      gradient.at<float>(r, c) = float(std::abs(g.at<uchar>(r, c) - g.at<uchar>(r, c - 1)) +
                                       std::abs(g.at<uchar>(r, c) - g.at<uchar>(r - 1, c)));
  return gradient;
}

cv::Mat GreyPicture(int width, int height, uint32_t seed) {
  const PixelBuffer picture = MakePicture(width, height, 3, width * 3, seed);
  cv::Mat grey;
  cv::cvtColor(cv::Mat(height, width, CV_8UC3, const_cast<unsigned char*>(picture.Data())), grey,
               cv::COLOR_BGR2GRAY);
  return grey;
}

TEST(StrokeHalfLength, IsAHundredthOfTheShorterSideAndAtLeastOne) {
  struct Case {
    int Given, Rows, Cols, Expected;
  };
  const Case cases[] = {{0, 600, 1000, 6}, {0, 150, 400, 2}, {0, 400, 250, 2},
                        {-3, 251, 251, 3}, {0, 17, 23, 1},   {0, 50, 50, 1},
                        {0, 1, 1, 1},      {5, 17, 23, 5},   {1, 4000, 4000, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(StrokeHalfLength(c.Given, c.Rows, c.Cols), c.Expected)
        << c.Given << " on " << c.Rows << "x" << c.Cols;
}

TEST(RotateKernel, PadsByTwentyAndTurnsAboutTheCentre) {
  cv::Mat line = cv::Mat::zeros(13, 13, CV_32F);
  line.row(6).setTo(1.0f);
  const cv::Mat straight = RotateKernel(line, 0.0);
  ASSERT_EQ(straight.size(), cv::Size(53, 53));
  cv::Mat padded;
  cv::copyMakeBorder(line, padded, 20, 20, 20, 20, cv::BORDER_CONSTANT, 0);
  EXPECT_EQ(cv::norm(straight, padded, cv::NORM_INF), 0.0);

  // A quarter turn stands the line upright: its weight gathers in one or two columns.
  const cv::Mat upright = RotateKernel(line, 90.0);
  cv::Mat columns;
  cv::reduce(upright, columns, 0, cv::REDUCE_SUM);
  double total = cv::sum(upright)[0], top;
  cv::Point at;
  cv::minMaxLoc(columns, nullptr, &top, nullptr, &at);
  EXPECT_NEAR(total, 13.0, 0.5);
  EXPECT_GT(top + std::max(columns.at<float>(0, at.x - 1), columns.at<float>(0, at.x + 1)),
            0.95 * total);
  EXPECT_NEAR(at.x, 26, 1);
}

TEST(GetStrokeMap, OneDirectionIsTheNormalisedBoxSumOfTheGradient) {
  const cv::Mat grey = GreyPicture(64, 48, 3);
  const cv::Mat gradient = Gradient(grey);
  for (const int k : {1, 3}) {
    for (const double gamma : {1.0, 2.0}) {
      SCOPED_TRACE(testing::Message() << "half-length " << k << ", gamma " << gamma);
      // Every pixel goes to the one direction; the drawing kernel is 3 rows of 2k + 1.
      cv::Mat sum;
      cv::boxFilter(gradient, sum, CV_32F, cv::Size(2 * k + 1, 3), cv::Point(-1, -1), false,
                    cv::BORDER_DEFAULT);
      cv::normalize(sum, sum, 0, 1, cv::NORM_MINMAX);
      cv::Mat expected = 1.0 - sum;
      cv::pow(expected, gamma, expected);

      cv::Mat work = grey.clone();
      const cv::Mat strokes = GetStrokeMap(work, k, 1, gamma);
      ASSERT_EQ(strokes.type(), CV_32F);
      EXPECT_LT(cv::norm(strokes, expected, cv::NORM_INF), 1e-4);
    }
  }
}

TEST(GetStrokeMap, SmoothsTheGreyImageInPlace) {
  const cv::Mat grey = GreyPicture(30, 20, 5);
  cv::Mat work = grey.clone();
  GetStrokeMap(work, 2, 4, 1.0);
  cv::Mat smoothed;
  cv::GaussianBlur(grey, smoothed, cv::Size(3, 3), 0, 0, cv::BORDER_DEFAULT);
  EXPECT_EQ(cv::norm(work, smoothed, cv::NORM_INF), 0.0);
}

// Columns of the middle row darker than one half in the stroke map of a vertical step edge.
int DarkColumnsAcrossAnEdge(int directions) {
  cv::Mat grey(40, 40, CV_8U, cv::Scalar(60));
  grey.colRange(20, 40).setTo(200);
  const cv::Mat strokes = GetStrokeMap(grey, 4, directions, 1.0);
  return cv::countNonZero(strokes.row(20) < 0.5f);
}

TEST(GetStrokeMap, DrawsAlongTheDominantDirection) {
  // One direction draws every stroke horizontally, across the edge, 2k + 1 = 9 wide; with two
  // the edge's strokes stand upright, three pixels wide.
  EXPECT_EQ(DarkColumnsAcrossAnEdge(1), 9);
  EXPECT_EQ(DarkColumnsAcrossAnEdge(2), 3);
  EXPECT_EQ(DarkColumnsAcrossAnEdge(8), 3);
}

TEST(GetStrokeMap, WorksForAnyDirectionCount) {
  const cv::Mat grey = GreyPicture(40, 30, 7);
  for (const int n : {1, 2, 8, 9, 12, 31, 180}) {
    SCOPED_TRACE(n);
    cv::Mat work = grey.clone();
    const cv::Mat strokes = GetStrokeMap(work, 2, n, 1.0);
    double low, high;
    cv::minMaxLoc(strokes, &low, &high);
    EXPECT_NEAR(low, 0.0, 1e-6);
    EXPECT_NEAR(high, 1.0, 1e-6);
  }
  // No direction, no stroke; a flat picture has no gradient, so no stroke either.
  for (const int n : {0, -4}) {
    cv::Mat work = grey.clone();
    EXPECT_EQ(cv::countNonZero(GetStrokeMap(work, 2, n, 1.0) != 1.0f), 0) << n;
  }
  for (const int n : {1, 8, 12}) {
    cv::Mat flat(30, 40, CV_8U, cv::Scalar(99));
    EXPECT_EQ(cv::countNonZero(GetStrokeMap(flat, 0, n, 2.0) != 1.0f), 0) << n;
  }
  // Gamma 0 leaves no stroke.
  cv::Mat work = grey.clone();
  EXPECT_EQ(cv::countNonZero(GetStrokeMap(work, 2, 8, 0.0) != 1.0f), 0);
}

using PencilExport = void (*)(const unsigned char*, unsigned char*, int, int, int,
                              const unsigned char*, int, int, int, int, int, double);

struct Drawing {
  PixelBuffer Source;
  PixelBuffer Texture;
};

Drawing MakeDrawing(int sourceChannels, int textureChannels) {
  return {MakePicture(40, 30, sourceChannels, 40 * sourceChannels + 1, 2),
          MakePicture(240, 230, textureChannels, 240 * textureChannels, 9)};
}

PixelBuffer RunPencil(PencilExport run, const Drawing& d, int halfLength, int directions,
                      double gamma) {
  PixelBuffer dst =
      MakeBuffer(d.Source.Width, d.Source.Height, d.Source.Channels, d.Source.Stride, 0x5C);
  run(d.Source.Data(), dst.Data(), d.Source.Width, d.Source.Height, d.Source.Stride,
      d.Texture.Data(), d.Texture.Width, d.Texture.Height, d.Texture.Stride, halfLength, directions,
      gamma);
  return dst;
}

TEST(Quillmark, ReadsTheTextureWithItsOwnChannelCount) {
  for (const PencilExport run : {PencilExport(Quillmark), PencilExport(ColorQuillmark)}) {
    const std::vector<unsigned char> three = BgrBytes(RunPencil(run, MakeDrawing(3, 3), 0, 8, 1.0));
    EXPECT_EQ(BgrBytes(RunPencil(run, MakeDrawing(3, 4), 0, 8, 1.0)), three);
    EXPECT_EQ(BgrBytes(RunPencil(run, MakeDrawing(4, 4), 0, 8, 1.0)), three);
  }
}

TEST(Quillmark, WritesOneGreyValueAndMoreThanEightDirectionsWork) {
  const Drawing d = MakeDrawing(4, 3);
  for (const int n : {1, 8, 12}) {
    const PixelBuffer dst = RunPencil(Quillmark, d, 2, n, 1.5);
    for (int y = 0; y < dst.Height; ++y)
      for (int x = 0; x < dst.Width; ++x) {
        ASSERT_EQ(dst.At(x, y, 1), dst.At(x, y, 0));
        ASSERT_EQ(dst.At(x, y, 2), dst.At(x, y, 0));
        ASSERT_EQ(dst.At(x, y, 3), 0x5C);
      }
  }
}

TEST(ColorQuillmark, DrawsAGreyPictureAsQuillmarkDoes) {
  // On a grey picture Y is the grey value and U = V = 128, so the colour drawing has only
  // its luma, the grey drawing.
  Drawing d = MakeDrawing(3, 3);
  for (int y = 0; y < d.Source.Height; ++y)
    for (int x = 0; x < d.Source.Width; ++x)
      d.Source.At(x, y, 1) = d.Source.At(x, y, 2) = d.Source.At(x, y, 0);
  EXPECT_EQ(BgrBytes(RunPencil(ColorQuillmark, d, 0, 8, 1.0)),
            BgrBytes(RunPencil(Quillmark, d, 0, 8, 1.0)));
}

TEST(Quillmark, RefusesStrokeArgumentsItCannotDrawWith) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int HalfLength, Directions;
    double Gamma;
  };
  const Case cases[] = {{0, 181, 1.0},
                        {0, INT_MAX, 1.0},
                        {1025, 8, 1.0},
                        {INT_MAX, 8, 1.0},
                        {0, 8, nan},
                        {0, 8, -1.0},
                        {0, 8, std::numeric_limits<double>::infinity()}};
  const Drawing d = MakeDrawing(4, 3);
  for (const auto& [name, run] :
       {std::pair<const char*, PencilExport>("Quillmark", Quillmark),
        std::pair<const char*, PencilExport>("ColorQuillmark", ColorQuillmark)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << name << " " << c.HalfLength << " " << c.Directions << " " << c.Gamma);
      PixelBuffer dst = MakeBuffer(d.Source.Width, d.Source.Height, 4, d.Source.Stride, 0x5C);
      const PixelBuffer before = dst;
      try {
        run(d.Source.Data(), dst.Data(), d.Source.Width, d.Source.Height, d.Source.Stride,
            d.Texture.Data(), d.Texture.Width, d.Texture.Height, d.Texture.Stride, c.HalfLength,
            c.Directions, c.Gamma);
        ADD_FAILURE() << "not refused";
      } catch (const cv::Exception& e) {
        EXPECT_EQ(e.code, cv::Error::StsAssert);
        EXPECT_EQ(e.func, name);
      }
      EXPECT_EQ(dst.Bytes, before.Bytes);
    }
  }
}

using PencilSchedule = ScheduleTest;

// The pixels within a stroke's reach of a pixel where the two strongest of the n directions'
// responses (the gradient filtered with the turned line, as the straight schedule filters it) are
// within a relative 1e-5 of each other.
cv::Mat NearTies(const cv::Mat& grey, int halfLength, int n) {
  cv::Mat gradient;
  Gradient(grey).convertTo(gradient, CV_8U);
  const int k = StrokeHalfLength(halfLength, grey.rows, grey.cols);
  cv::Mat line = cv::Mat::zeros(2 * k + 1, 2 * k + 1, CV_32F);
  line.row(k).setTo(1.0f);
  cv::Mat first(grey.size(), CV_32F, cv::Scalar(-1)), second = first.clone();
  for (int i = 0; i < n; ++i) {
    cv::Mat response;
    cv::filter2D(gradient, response, CV_32F, RotateKernel(line, 180.0 * i / n));
    for (int y = 0; y < grey.rows; ++y)
      for (int x = 0; x < grey.cols; ++x) {
        const float r = response.at<float>(y, x);
        float& a = first.at<float>(y, x);
        float& b = second.at<float>(y, x);
        b = std::max(b, std::min(a, r));
        a = std::max(a, r);
      }
  }
  cv::Mat ties(grey.size(), CV_8U);
  for (int y = 0; y < grey.rows; ++y)
    for (int x = 0; x < grey.cols; ++x) {
      const float a = first.at<float>(y, x), b = second.at<float>(y, x);
      ties.at<uchar>(y, x) = n > 1 && a - b <= 1e-5f * std::abs(a) ? 255 : 0;
    }
  // A pixel's stroke (three rows of 2k + 1, turned) reaches k + 2 pixels from it.
  cv::Mat reach;
  cv::dilate(ties, reach, cv::Mat::ones(2 * k + 5, 2 * k + 5, CV_8U));
  return reach;
}

// The fast schedule applies the turned kernels as sums over their nonzero weights, in single
// precision; the straight one filters with cv::filter2D (its Fourier path on larger pictures), so
// the two round otherwise. Accepted: every pixel of the stroke layer within one level (1/255) of
// the straight layer, except where two directions tie within a relative 1e-5: there the chosen
// direction may flip, and the flipped stroke moves the pixels it reaches by more. Those pixels
// are at most 1.5 % of the picture plus one stroke's reach (up to 1.1 % on the pictures here,
// whose noise makes many ties).
TEST_F(PencilSchedule, StrokeMapFastIsWithinOneLevelOfStraight) {
  struct Case {
    int HalfLength, Directions;
    double Gamma;
  };
  const Case cases[] = {{0, 8, 1.0}, {2, 3, 2.5}, {1, 1, 1.0}, {3, 0, 1.0}, {0, 12, 0.5}};
  std::vector<cv::Size> sizes(std::begin(kScheduleSizes), std::end(kScheduleSizes));
  // Large enough for the straight filterings' Fourier tiles, whole ones and cut ones.
  sizes.insert(sizes.end(), {cv::Size(600, 300), cv::Size(257, 421), cv::Size(640, 480)});
  int seed = 1;
  for (const cv::Size size : sizes) {
    cv::Mat grey;
    cv::cvtColor(SchedulePicture(size, seed++), grey, cv::COLOR_BGR2GRAY);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << size << " half length " << c.HalfLength << " directions " << c.Directions);
      cv::Mat fastGrey = grey.clone(), straightGrey = grey.clone();
      const cv::Mat fast = GetStrokeMap(fastGrey, c.HalfLength, c.Directions, c.Gamma);
      const cv::Mat straight =
          GetStrokeMap(straightGrey, c.HalfLength, c.Directions, c.Gamma, Schedule::Straight);
      EXPECT_TRUE(Identical(fastGrey, straightGrey));
      ASSERT_EQ(fast.size(), straight.size());
      ASSERT_EQ(fast.type(), straight.type());
      const cv::Mat nearTies = NearTies(grey, c.HalfLength, c.Directions);
      int exceptions = 0, untied = 0;
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
          if (std::abs(fast.at<float>(y, x) - straight.at<float>(y, x)) * 255 <= 1.0) continue;
          ++exceptions;
          if (nearTies.at<uchar>(y, x) == 0) ++untied;
        }
      EXPECT_EQ(untied, 0);
      const int k = StrokeHalfLength(c.HalfLength, size.height, size.width);
      EXPECT_LE(exceptions, 0.015 * size.area() + (2 * k + 5) * (2 * k + 5));
    }
  }
}

TEST_F(PencilSchedule, ExportIsTheStepsOneAfterAnother) {
  // The export renders the tone beside the strokes' filterings; the drawing must be the one the
  // steps make one after another (the strokes on the fast schedule, which the export draws with).
  const Drawing d = MakeDrawing(3, 3);
  const cv::Mat source(d.Source.Height, d.Source.Width, CV_8UC3,
                       const_cast<unsigned char*>(d.Source.Data()), d.Source.Stride);
  const cv::Mat texture(d.Texture.Height, d.Texture.Width, CV_8UC3,
                        const_cast<unsigned char*>(d.Texture.Data()), d.Texture.Stride);
  cv::Mat grey, greyTexture;
  cv::cvtColor(source, grey, cv::COLOR_BGR2GRAY);
  cv::cvtColor(texture, greyTexture, cv::COLOR_BGR2GRAY);
  const cv::Mat strokes = GetStrokeMap(grey, 0, 8, 1.5);
  const cv::Mat tone = GetToneMap(grey, kPencilTone);
  const cv::Mat drawing = MultiplyImages(
      strokes, RenderTexture(tone, greyTexture, Schedule::Straight), Schedule::Straight);
  const PixelBuffer dst = RunPencil(Quillmark, d, 0, 8, 1.5);
  for (int y = 0; y < dst.Height; ++y)
    for (int x = 0; x < dst.Width; ++x)
      ASSERT_EQ(dst.At(x, y, 0), drawing.at<uchar>(y, x)) << x << "," << y;
}

}  // namespace
}  // namespace quillmark::test
