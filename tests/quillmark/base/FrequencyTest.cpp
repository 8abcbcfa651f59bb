// Kernel transfer functions and image spectra against a direct discrete Fourier transform.
#include "base/Frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace quillmark {
namespace {

using Complex = std::complex<double>;

// The transform at (u, v) of `image` channel `c`, zero-padded to width x height and moved by
// (-shiftX, -shiftY) circularly: sum of I(y, x) e^(-2 pi i (u x' / W + v y' / H)).
Complex DirectDft(const cv::Mat& image, int c, int width, int height, int shiftX, int shiftY, int u,
                  int v) {
  Complex sum = 0;
  for (int y = 0; y < image.rows; ++y) {
    for (int x = 0; x < image.cols; ++x) {
      // Channels are interleaved, so column x of channel c lies at x * channels + c. Any depth but
      // CV_64F is read as float, so only float and double images may be passed.
      const double value = image.depth() == CV_64F ? image.ptr<double>(y)[x * image.channels() + c]
                                                   : image.ptr<float>(y)[x * image.channels() + c];
      // In C++ the remainder keeps the sign of the dividend, so a column left of the shift would
      // stay negative. Adding the width first wraps it: x = 0, shift 1, width 8 gives -1, then 7.
      const int xs = ((x - shiftX) % width + width) % width;
      const int ys = ((y - shiftY) % height + height) % height;
      // The casts force real division; in integers u * xs / width would drop the fraction that
      // makes up the angle.
      const double angle =
          -2 * std::numbers::pi * (double(u) * xs / width + double(v) * ys / height);
      sum += value * Complex(std::cos(angle), std::sin(angle));
    }
  }
  return sum;
}

// Takes the row first, while DirectDft takes the column frequency u first, hence calls such as
// At(otf, v, u).
Complex At(const cv::Mat& spectrum, int y, int x, int c = 0) {
  if (spectrum.depth() == CV_64F) {
    // Each image channel takes two spectrum channels, real then imaginary. In a six-channel
    // spectrum, x = 1 and c = 2 start at 6 + 4 = 10.
    const double* p = spectrum.ptr<double>(y) + x * spectrum.channels() + 2 * c;
    return {p[0], p[1]};
  }
  const float* p = spectrum.ptr<float>(y) + x * spectrum.channels() + 2 * c;
  return {p[0], p[1]};
}

cv::Mat RandomKernel(int rows, int cols) {
  cv::Mat kernel(rows, cols, CV_32F);
  // The seed depends on the shape alone, so the 3 x 3 cases below use one kernel and differ only
  // in the requested size.
  cv::RNG rng(rows * 31 + cols);
  rng.fill(kernel, cv::RNG::UNIFORM, -1.0, 1.0);
  return kernel;
}

TEST(Psf2Otf, IsTheTransformOfTheCentredKernelAtTheRequestedSize) {
  struct Case {
    int KernelRows, KernelCols, Width, Height;
  };
  // 7, 641 and 5 x 13 are no fast transform sizes: the spectrum must still sample exactly the
  // frequencies of the requested size.
  const Case cases[] = {{3, 3, 8, 6}, {3, 3, 7, 5},  {1, 3, 9, 4},  {3, 1, 5, 13},
                        {2, 2, 6, 7}, {5, 4, 11, 9}, {3, 3, 641, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.KernelRows << "x" << c.KernelCols << " at " << c.Width << "x" << c.Height);
    const cv::Mat kernel = RandomKernel(c.KernelRows, c.KernelCols);
    const cv::Mat otf = Psf2Otf(kernel, cv::Size(c.Width, c.Height));
    ASSERT_EQ(otf.type(), CV_32FC2);
    ASSERT_EQ(otf.rows, c.Height);
    ASSERT_EQ(otf.cols, c.Width);
    for (int v = 0; v < c.Height; ++v)
      for (int u = 0; u < c.Width; ++u) {
        // The halves are integer divisions: a side of 3 moves by 1, which puts the middle at the
        // origin, and an even side of 4 moves by 2, to the element just past the middle.
        const Complex expected =
            DirectDft(kernel, 0, c.Width, c.Height, kernel.cols / 2, kernel.rows / 2, u, v);
        ASSERT_LT(std::abs(At(otf, v, u) - expected), 1e-4) << "at " << u << "," << v;
      }
  }
}

TEST(Psf2Otf, PointKernelsAreFlat) {
  const cv::Mat single(1, 1, CV_32F, cv::Scalar(2.5));
  cv::Mat centre = cv::Mat::zeros(3, 3, CV_32F);
  // Once centred, this 1 sits at the origin, where the exponential is 1 at all frequencies. Left
  // at (1, 1) it would give a phase that turns with the frequency, and the imaginary parts would
  // not vanish.
  centre.at<float>(1, 1) = 1.0f;
  for (const auto& [kernel, value] : {std::pair{single, 2.5}, std::pair{centre, 1.0}}) {
    const cv::Mat otf = Psf2Otf(kernel, cv::Size(10, 7));
    for (int y = 0; y < otf.rows; ++y)
      for (int x = 0; x < otf.cols; ++x) {
        EXPECT_NEAR(At(otf, y, x).real(), value, 1e-6);
        EXPECT_NEAR(At(otf, y, x).imag(), 0.0, 1e-6);
      }
  }
}

TEST(Psf2Otf, KernelLargerThanTheSizeIsAnError) {
  // One side is enough: the three rows fit into the height of 5, but the three columns exceed the
  // width of 2.
  EXPECT_THROW(Psf2Otf(RandomKernel(3, 3), cv::Size(2, 5)), cv::Exception);
}

TEST(ImageDFT, ConstantImageHasOnlyTheOriginTerm) {
  const int w = 9, h = 6;
  const cv::Mat image(h, w, CV_32F, cv::Scalar(3.0));
  const cv::Mat spectrum = ImageDFT(image, cv::Size(w, h));
  ASSERT_EQ(spectrum.type(), CV_32FC2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The origin term is the plain sum of the pixels, 3 * 6 * 9 = 162, so the transform is not
      // divided by the pixel count.
      const Complex expected = (x == 0 && y == 0) ? Complex(3.0 * h * w, 0) : Complex(0, 0);
      EXPECT_LT(std::abs(At(spectrum, y, x) - expected), 1e-3) << x << "," << y;
    }
}

TEST(ImageDFT, DifferenceKernelIsNotShifted) {
  const int w = 7, h = 4;
  const cv::Mat kernel = (cv::Mat_<float>(1, 2) << 1.0f, -1.0f);
  const cv::Mat spectrum = ImageDFT(kernel, cv::Size(w, h));
  for (int y = 0; y < h; ++y)
    for (int k = 0; k < w; ++k) {
      const double angle = -2 * std::numbers::pi * k / w;
      // The 1 stays at column 0 and the -1 at column 1. Shifted as Psf2Otf does, by 2 / 2 = 1, the
      // result would be the conjugate exponential minus 1 instead. The kernel has a single row, so
      // the value does not depend on y.
      const Complex expected = 1.0 - Complex(std::cos(angle), std::sin(angle));
      EXPECT_LT(std::abs(At(spectrum, y, k) - expected), 1e-5) << k << "," << y;
    }
}

TEST(ImageDFT, TransformsEachChannelOfAPaddedImage) {
  cv::Mat image(3, 4, CV_64FC3);
  cv::RNG rng(5);
  rng.fill(image, cv::RNG::UNIFORM, 0.0, 1.0);
  const int w = 6, h = 5;
  const cv::Mat spectrum = ImageDFT(image, cv::Size(w, h));
  // Three complex planes are interleaved as six channels, in the depth of the input. That double
  // precision is what allows the tolerance of 1e-9 below, against 1e-5 for the float kernel above.
  ASSERT_EQ(spectrum.type(), CV_64FC(6));
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u)
        EXPECT_LT(std::abs(At(spectrum, v, u, c) - DirectDft(image, c, w, h, 0, 0, u, v)), 1e-9);
}

}  // namespace
}  // namespace quillmark
