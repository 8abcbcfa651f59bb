// Line drawing: kernels, the edge tangent flow against OpenCV's Sobel derivatives, whole
// drawings of uniform and stepped pictures, and the refused arguments.
#include "filter/linedrawing.h"

#include "PixelBuffers.h"
#include "Schedules.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>
#include <vector>

namespace quillmark::test {
namespace {

// Checks line drawing at three levels: the one-dimensional kernels, the tangent field as a float
// matrix, and the finished byte picture the export writes. Tests of finished drawings go through
// Draw, which packs a matrix into a PixelBuffer, calls LineDrawing and reduces the result to one
// grey matrix. Grey and PictureMat supply the input for the comparison with OpenCV, while the
// kernel and flow tests call the functions of filter/linedrawing.h directly. The schedule test at
// the end runs flow and drawing a second time with Schedule::Straight and demands identical
// results.
cv::Mat Grey(const cv::Mat& bgr) {
  cv::Mat grey;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  return grey;
}

// The matrix built here only borrows the bytes of the local PixelBuffer, so the clone is what
// keeps the pixels alive after the return. The const_cast is needed because cv::Mat takes a
// non-const pointer.
cv::Mat PictureMat(int width, int height, uint32_t seed) {
  const PixelBuffer picture = MakePicture(width, height, 3, width * 3, seed);
  return cv::Mat(height, width, CV_8UC3, const_cast<unsigned char*>(picture.Data())).clone();
}

// Copying through at() lets a matrix with any row step end up in tightly packed rows of cols * 3
// bytes.
PixelBuffer Buffer(const cv::Mat& bgr) {
  PixelBuffer buffer = MakeBuffer(bgr.cols, bgr.rows, 3, bgr.cols * 3, 0);
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x)
      for (int c = 0; c < 3; ++c) buffer.At(x, y, c) = bgr.at<cv::Vec3b>(y, x)[c];
  return buffer;
}

// LineDrawing's grey result (the blue byte of every pixel).
cv::Mat Draw(const cv::Mat& bgr, int radius, int iterations, float sigmaC, float sigmaM,
             int ignored = 0) {
  const PixelBuffer src = Buffer(bgr);
  // Prefilled with 0x42 (66), so a pixel the export skipped cannot pass for paper (255) or line
  // (0).
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, 3, src.Stride, 0x42);
  LineDrawing(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, radius, iterations, sigmaC,
              sigmaM, ignored);
  cv::Mat out(bgr.rows, bgr.cols, CV_8U);
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x) {
      // The blue byte may stand for the whole pixel only if the other two equal it. These are
      // EXPECT checks because the ASSERT macros work only in functions returning void.
      EXPECT_EQ(dst.At(x, y, 1), dst.At(x, y, 0));
      EXPECT_EQ(dst.At(x, y, 2), dst.At(x, y, 0));
      out.at<uchar>(y, x) = dst.At(x, y, 0);
    }
  return out;
}

TEST(LineDrawingKernels, AddUpToOneAroundTheirCentre) {
  EXPECT_EQ(KernelHalfWidth(1.6f), 4);  // sigma c 1: the surround's 1.6 gives 9 weights
  EXPECT_EQ(KernelHalfWidth(3.0f), 6);  // sigma m 3: 13 weights

  // A half width of 6 needs 2 * 6 + 1 = 13 weights, with the centre at index 6.
  std::vector<float> gauss(13);
  MakeGaussianKernel(gauss.data(), 6, 3.0f);
  double sum = 0;
  for (float w : gauss) sum += w;
  EXPECT_NEAR(sum, 1.0, 1e-6);
  // Dividing by the centre weight cancels the normalisation and leaves exp(-i * i / (2 * sigma *
  // sigma)); sigma 3 gives the 18. At i = 3 the ratio is exp(-0.5), about 0.607.
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(gauss[6 + i], gauss[6 - i]);
    EXPECT_NEAR(gauss[6 + i] / gauss[6], std::exp(-i * i / 18.0), 1e-6);
  }

  std::vector<float> dog(9);
  MakeDoGKernel(dog.data(), 4, 1.0f, 1.6f);
  sum = 0;
  for (float w : dog) sum += w;
  // The weights add up to 1 and not to 0, so a uniform area filters to roughly its own brightness.
  EXPECT_NEAR(sum, 1.0, 1e-4);
  EXPECT_GT(dog[4], 0.0f);
  EXPECT_LT(dog[0], 0.0f);  // the surround outweighs the centre at the ends

  // A half width of -1 stands for no weights at all, so the buffer must keep its sevens. For the
  // null pointer the check is simply that the call returns.
  std::vector<float> untouched(3, 7.0f);
  MakeGaussianKernel(untouched.data(), -1, 1.0f);
  MakeDoGKernel(untouched.data(), -1, 1.0f, 1.6f);
  MakeGaussianKernel(nullptr, 1, 1.0f);
  EXPECT_EQ(untouched, std::vector<float>(3, 7.0f));
}

TEST(EdgeTangentFlow, IsTheNormalisedSobelFieldWithoutSmoothing) {
  const cv::Mat bgr = PictureMat(21, 15, 4);
  // With 0 iterations the radius of 3 has no effect, and the raw normalised field comes back.
  const cv::Mat flow = EdgeTangentFlow(bgr, 3, 0);
  ASSERT_EQ(flow.type(), CV_32FC3);
  cv::Mat g, gx, gy;
  Grey(bgr).convertTo(g, CV_32F);
  cv::Sobel(g, gx, CV_32F, 1, 0, 3);
  cv::Sobel(g, gy, CV_32F, 0, 1, 3);
  // The magnitude channel is scaled by the largest interior gradient. Border pixels stay out of
  // the maximum because the flow takes its borders from their neighbours and not from derivatives
  // of their own.
  float largest = 0;
  for (int i = 1; i < g.rows - 1; ++i)
    for (int j = 1; j < g.cols - 1; ++j)
      largest = std::max(largest, std::hypot(gx.at<float>(i, j), gy.at<float>(i, j)));
  for (int i = 1; i < g.rows - 1; ++i) {
    for (int j = 1; j < g.cols - 1; ++j) {
      const float x = gx.at<float>(i, j), y = gy.at<float>(i, j), m = std::hypot(x, y);
      const cv::Vec3f f = flow.at<cv::Vec3f>(i, j);
      // Without a gradient there is no direction, and the divisions below would be 0 / 0; the flow
      // must hold zeros there.
      if (m == 0) {
        EXPECT_EQ(f, cv::Vec3f(0, 0, 0));
        continue;
      }
      // The tangent is the gradient turned by 90 degrees: a gradient of (3, 4) has m = 5 and gives
      // (-0.8, 0.6).
      EXPECT_NEAR(f[0], -y / m, 1e-5);
      EXPECT_NEAR(f[1], x / m, 1e-5);
      EXPECT_NEAR(f[2], m / largest, 1e-5);
    }
  }
  // Borders copy their neighbour; corners carry 1.5 times its magnitude in its direction.
  for (int i = 1; i < g.rows - 1; ++i)
    EXPECT_EQ(flow.at<cv::Vec3f>(i, 0), flow.at<cv::Vec3f>(i, 1));
  for (int j = 1; j < g.cols - 1; ++j)
    EXPECT_EQ(flow.at<cv::Vec3f>(g.rows - 1, j), flow.at<cv::Vec3f>(g.rows - 2, j));
  // The magnitude at a corner can therefore exceed 1: 0.8 at the inner pixel makes 1.2.
  const cv::Vec3f corner = flow.at<cv::Vec3f>(0, 0), inner = flow.at<cv::Vec3f>(1, 1);
  EXPECT_NEAR(corner[2], 1.5f * inner[2], 1e-6);
  EXPECT_NEAR(corner[0], inner[0], 1e-6);
  EXPECT_NEAR(corner[1], inner[1], 1e-6);
}

// With radius 0 a pixel has no neighbours to be averaged with, so three passes may change its
// vector by no more than rounding.
TEST(EdgeTangentFlow, RadiusZeroKeepsEveryDirection) {
  const cv::Mat bgr = PictureMat(16, 12, 9);
  const cv::Mat plain = EdgeTangentFlow(bgr, 0, 0);
  const cv::Mat smoothed = EdgeTangentFlow(bgr, 0, 3);
  for (int i = 0; i < bgr.rows; ++i)
    for (int j = 0; j < bgr.cols; ++j)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(smoothed.at<cv::Vec3f>(i, j)[c], plain.at<cv::Vec3f>(i, j)[c], 1e-6);
}

// Comparing with == accepts the -0 that negating a zero derivative gives, but fails on the NaN
// that normalising a zero vector would give.
TEST(EdgeTangentFlow, UniformPictureKeepsZeroMagnitudesAndTangents) {
  const cv::Mat uniform(9, 11, CV_8UC3, cv::Scalar::all(77));
  const cv::Mat flow = EdgeTangentFlow(uniform, 2, 2);
  for (int i = 0; i < flow.rows; ++i)
    for (int j = 0; j < flow.cols; ++j)
      for (int c = 0; c < 3; ++c) ASSERT_TRUE(flow.at<cv::Vec3f>(i, j)[c] == 0.0f) << i << "," << j;
}

TEST(LineDrawing, UniformAndTinyPicturesComeOutAsPlainPaper) {
  for (const int level : {0, 128, 255}) {
    SCOPED_TRACE(level);
    for (const cv::Size size : {cv::Size(2, 2), cv::Size(3, 2), cv::Size(17, 13)}) {
      const cv::Mat uniform(size, CV_8UC3, cv::Scalar(level, level / 2, 255 - level));
      // The comparison yields a mask that is non-zero wherever a pixel is not 255, so a count of 0
      // means plain paper throughout.
      EXPECT_EQ(cv::countNonZero(Draw(uniform, 3, 2, 1.0f, 3.0f) != 255), 0) << size;
    }
  }
  // A 2 x 2 picture has no interior pixel, so no tangent: every sample is the pixel itself.
  EXPECT_EQ(cv::countNonZero(Draw(PictureMat(2, 2, 3), 3, 2, 1.0f, 3.0f) != 255), 0);
}

TEST(LineDrawing, DrawsTheLineOnTheDarkSideOfAnEdge) {
  cv::Mat step(24, 32, CV_8UC3, cv::Scalar::all(200));
  step.colRange(0, 16).setTo(cv::Scalar::all(50));
  const cv::Mat lines = Draw(step, 3, 2, 1.0f, 3.0f);
  // Away from the edge the detector sees a flat picture; the last dark column, whose surround
  // reaches the bright side, turns into a line.
  cv::Mat expected(lines.size(), CV_8U, cv::Scalar(255));
  // Column 15 is the last one holding 50. Column 16 stays paper, since there the surround takes in
  // darker pixels and the difference rises instead of falling. The first and last rows must show
  // the line too.
  expected.col(15).setTo(0);
  EXPECT_EQ(cv::countNonZero(lines != expected), 0) << lines;
}

TEST(LineDrawing, IgnoresItsLastWord) {
  const cv::Mat bgr = PictureMat(19, 14, 2);
  const cv::Mat a = Draw(bgr, 2, 1, 1.0f, 2.0f, 0);
  const cv::Mat b = Draw(bgr, 2, 1, 1.0f, 2.0f, -123456);
  EXPECT_EQ(cv::countNonZero(a != b), 0);
}

TEST(LineDrawing, RefusesBadSigmasAndPicturesWithoutTwoRowsAndColumns) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int Width, Height;
    float SigmaC, SigmaM;
  };
  // 1e30 is finite and positive, so only an upper bound can refuse it. The last three cases have
  // usable sigmas, which leaves the picture size as the sole reason for the refusal.
  const Case cases[] = {{8, 6, 0.0f, 3.0f}, {8, 6, -1.0f, 3.0f}, {8, 6, nan, 3.0f},
                        {8, 6, inf, 3.0f},  {8, 6, 1.0f, 0.0f},  {8, 6, 1.0f, -2.0f},
                        {8, 6, 1.0f, nan},  {8, 6, 1.0f, inf},   {8, 6, 1.0f, 1e30f},
                        {1, 6, 1.0f, 3.0f}, {8, 1, 1.0f, 3.0f},  {1, 1, 1.0f, 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.Width << "x" << c.Height << " sigmas " << c.SigmaC << ", " << c.SigmaM);
    const PixelBuffer src = MakePicture(c.Width, c.Height, 4, c.Width * 4, 1);
    PixelBuffer dst = MakeBuffer(c.Width, c.Height, 4, c.Width * 4, 0x5C);
    const PixelBuffer before = dst;
    // Caught by hand because EXPECT_THROW alone would not check the code and the function name.
    // The name shows that the export itself refused, not some OpenCV call further down.
    try {
      LineDrawing(src.Data(), dst.Data(), c.Width, c.Height, src.Stride, 3, 2, c.SigmaC, c.SigmaM,
                  0);
      ADD_FAILURE() << "not refused";
    } catch (const cv::Exception& e) {
      EXPECT_EQ(e.code, cv::Error::StsAssert);
      EXPECT_EQ(e.func, "LineDrawing");
    }
    EXPECT_EQ(dst.Bytes, before.Bytes);
  }
}

using LineDrawingSchedule = ScheduleTest;

TEST_F(LineDrawingSchedule, FastMatchesStraight) {
  struct Case {
    int Radius, Iterations;
    float SigmaC, SigmaM;
  };
  // A negative radius (an empty window), none, and windows wider than some pictures.
  const Case cases[] = {{3, 2, 1.0f, 3.0f},
                        {0, 1, 0.5f, 1.0f},
                        {-2, 1, 1.0f, 3.0f},
                        {12, 1, 2.0f, 0.7f},
                        {5, 0, 1.0f, 3.0f}};
  // Advanced only for sizes that are used, so each of them gets a picture from its own seed.
  int seed = 1;
  for (const cv::Size size : kScheduleSizes) {
    if (size.width < 2 || size.height < 2) continue;  // refused either way
    const cv::Mat picture = SchedulePicture(size, seed++);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << size << " radius " << c.Radius << " iterations " << c.Iterations);
      // The first call leaves the schedule at its default; the second asks for the straight one.
      EXPECT_TRUE(Identical(EdgeTangentFlow(picture, c.Radius, c.Iterations),
                            EdgeTangentFlow(picture, c.Radius, c.Iterations, Schedule::Straight)));
      EXPECT_TRUE(
          Identical(CoherentLineDrawing(picture, c.Radius, c.Iterations, c.SigmaC, c.SigmaM),
                    CoherentLineDrawing(picture, c.Radius, c.Iterations, c.SigmaC, c.SigmaM,
                                        Schedule::Straight)));
    }
  }
}

}  // namespace
}  // namespace quillmark::test
