// L0 smoothing: one solve against a screened Poisson equation solved here by Jacobi sweeps, the
// input kept when no iteration runs, flat patches with crisp borders, and the refusal of
// arguments for which the iterations would never end.
#include "PixelBuffers.h"
#include "Schedules.h"
#include "filter/l0smoothing.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <limits>
#include <numbers>

namespace quillmark::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

cv::Mat Smooth(const cv::Mat& picture, float lambda, float kappa) {
  cv::Mat out(picture.size(), CV_8UC3, cv::Scalar(1, 2, 3));
  L0Smoothing(picture.data, out.data, picture.cols, picture.rows, static_cast<int>(picture.step),
              lambda, kappa);
  return out;
}

// S - beta (periodic 4-neighbour Laplacian of S) = S0, by Jacobi sweeps in double.
cv::Mat ScreenedPoisson(const cv::Mat& start, double beta) {
  cv::Mat s = start.clone();
  for (int sweep = 0; sweep < 400; ++sweep) {
    cv::Mat next(s.size(), s.type());
    for (int y = 0; y < s.rows; ++y)
      for (int x = 0; x < s.cols; ++x) {
        const cv::Vec3d around =
            s.at<cv::Vec3d>((y + 1) % s.rows, x) + s.at<cv::Vec3d>((y + s.rows - 1) % s.rows, x) +
            s.at<cv::Vec3d>(y, (x + 1) % s.cols) + s.at<cv::Vec3d>(y, (x + s.cols - 1) % s.cols);
        next.at<cv::Vec3d>(y, x) = (start.at<cv::Vec3d>(y, x) + beta * around) / (1 + 4 * beta);
      }
    s = next;
  }
  return s;
}

TEST(L0Smoothing, OneStepWithoutEdgesSolvesTheScreenedPoissonEquation) {
  // lambda 0.5 and kappa 1e6 make exactly one iteration at beta 1, with the threshold 0.5: far
  // above every squared difference of this gently shaded picture, so all of them are dropped and
  // the solve is (1 - Laplacian) S = S0, wrapping around at the borders.
  cv::Mat picture(48, 64, CV_8UC3);
  cv::RNG rng(3);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c)
        picture.at<cv::Vec3b>(y, x)[c] =
            cv::saturate_cast<unsigned char>(128 +
                                             50 * std::sin(2 * std::numbers::pi * x / 64 + c) *
                                                 std::cos(2 * std::numbers::pi * y / 48) +
                                             rng.uniform(0, 8));
  cv::Mat start;
  picture.convertTo(start, CV_64F, 1.0 / 255);
  cv::Mat expected;
  ScreenedPoisson(start, 1.0).convertTo(expected, CV_8U, 255);
  const cv::Mat smoothed = Smooth(picture, 0.5f, 1e6f);
  EXPECT_LE(cv::norm(smoothed, expected, cv::NORM_INF), 1);
  EXPECT_GT(cv::norm(smoothed, picture, cv::NORM_INF), 2) << "nothing was smoothed";
}

TEST(L0Smoothing, WithoutIterationsReturnsThePicture) {
  // 2 lambda = 100000 reaches the limit at once.
  for (const int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    const PixelBuffer src = MakePicture(64, 48, channels, 64 * channels + 1);
    PixelBuffer dst = MakeBuffer(64, 48, channels, src.Stride, 0);
    L0Smoothing(src.Data(), dst.Data(), 64, 48, src.Stride, 50000.0f, 2.0f);
    EXPECT_EQ(BgrBytes(dst), BgrBytes(src));
    L0Smoothing(src.Data(), dst.Data(), 64, 48, src.Stride, 49999.0f, 2.0f);
    EXPECT_NE(BgrBytes(dst), BgrBytes(src)) << "one iteration changes the picture";
  }
}

TEST(L0Smoothing, FlattensNoiseAndKeepsStrongEdges) {
  cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(60, 80, 100));
  picture(cv::Rect(20, 10, 30, 25)).setTo(cv::Scalar(200, 180, 160));
  cv::Mat noise(48, 64, CV_8UC3);
  cv::RNG(5).fill(noise, cv::RNG::UNIFORM, 0, 9);
  const cv::Mat noisy = picture + noise;
  const cv::Mat smoothed = Smooth(noisy, 0.02f, 2.0f);
  // Each patch comes out flat at its mean (the noise adds 4 on average), up to the border.
  const cv::Scalar inside(204, 184, 164), outside(64, 84, 104);
  int loose = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool bInside = x >= 20 && x < 50 && y >= 10 && y < 35;
      const cv::Scalar& expected = bInside ? inside : outside;
      for (int c = 0; c < 3; ++c) {
        const double off = std::abs(smoothed.at<cv::Vec3b>(y, x)[c] - expected[c]);
        ASSERT_LE(off, 4) << x << "," << y << "," << c;
        if (off > 1) ++loose;
      }
    }
  // In the noisy picture two bytes in three are further than 1 from the patch mean.
  EXPECT_LT(loose, 48 * 64 * 3 / 100);
}

TEST(L0Smoothing, ReturnsAUniformPicture) {
  const cv::Mat uniform(48, 64, CV_8UC3, cv::Scalar(17, 130, 250));
  EXPECT_EQ(cv::norm(Smooth(uniform, 0.02f, 2.0f), uniform, cv::NORM_INF), 0);
}

TEST(L0Smoothing, RefusesArgumentsWhoseIterationsNeverEndAndWritesNothing) {
  struct Case {
    const char* Why;
    float Lambda, Kappa;
  };
  const Case cases[] = {
      {"lambda 0", 0.0f, 2.0f},
      {"negative lambda", -0.02f, 2.0f},
      {"NaN lambda", kNaN, 2.0f},
      {"infinite lambda", kInfinity, 2.0f},
      {"kappa 1", 0.02f, 1.0f},
      {"kappa below 1", 0.02f, 0.5f},
      {"negative kappa", 0.02f, -2.0f},
      {"NaN kappa", 0.02f, kNaN},
      {"infinite kappa", 0.02f, kInfinity},
      {"over a thousand iterations", 0.02f, 1.01f},
      {"beta times kappa rounds back to beta", 0.02f, 1.0000001f},
      {"a tiny lambda with a slow kappa", 1e-30f, 1.05f},
  };
  const cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(10, 20, 30));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    cv::Mat out(picture.size(), CV_8UC3, cv::Scalar(1, 2, 3));
    try {
      L0Smoothing(picture.data, out.data, 64, 48, static_cast<int>(picture.step), c.Lambda,
                  c.Kappa);
      ADD_FAILURE() << "no error";
    } catch (const cv::Exception& e) {
      EXPECT_EQ(e.code, cv::Error::StsAssert);
      EXPECT_EQ(e.func, "L0Smoothing");
    }
    EXPECT_EQ(cv::norm(out, cv::Mat(picture.size(), CV_8UC3, cv::Scalar(1, 2, 3)), cv::NORM_INF),
              0);
  }
  // Just inside the cap: 1.05 from 0.02 takes about 300 iterations and is accepted.
  cv::Mat small(4, 5, CV_8UC3, cv::Scalar(9, 9, 9)), out(4, 5, CV_8UC3);
  EXPECT_NO_THROW(L0Smoothing(small.data, out.data, 5, 4, 15, 0.02f, 1.05f));
}

using L0SmoothingSchedule = ScheduleTest;

TEST_F(L0SmoothingSchedule, FastMatchesStraightInGreyAndColour) {
  struct Case {
    float Lambda, Kappa;
  };
  const Case cases[] = {{0.02f, 2.0f}, {0.005f, 1.5f}, {0.2f, 3.0f}};
  int seed = 1;
  for (const cv::Size size : kScheduleSizes) {
    // The difference kernels' spectra need two rows and two columns.
    if (size.width < 2 || size.height < 2) continue;
    const cv::Mat colour = SchedulePicture(size, seed++);
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    for (const cv::Mat& picture : {colour, grey})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << size << " channels " << picture.channels() << " lambda "
                                        << c.Lambda << " kappa " << c.Kappa);
        EXPECT_TRUE(Identical(L0Solve(picture, c.Lambda, c.Kappa, Schedule::Fast),
                              L0Solve(picture, c.Lambda, c.Kappa, Schedule::Straight)));
      }
  }
}

}  // namespace
}  // namespace quillmark::test
