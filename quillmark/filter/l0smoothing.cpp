// L0 gradient minimisation: the picture nearest the input whose gradient is non-zero at as few
// pixels as possible. A hard threshold on the gradients alternates with a least-squares solve in
// the Fourier domain while the penalty weight beta grows by kappa each time.
#include "base/Frame.h"
#include "base/Frequency.h"
#include "quillmark.h"

#include <cmath>
#include <vector>

namespace quillmark {
namespace {

// beta grows from 2 lambda until it reaches this.
constexpr float kBetaLimit = 100000.0f;

// The most iterations a call may take (lambda 0.02 and kappa 2 take 22, kappa 1.05 about 300).
constexpr int kMaxIterations = 1000;

// The iterations the loop below makes for these arguments, with the same single-precision steps
// on beta, counted no further than one past the cap.
int CountIterations(float lambda, float kappa) {
  int count = 0;
  for (float beta = 2.0f * lambda; beta < kBetaLimit && count <= kMaxIterations; beta *= kappa)
    ++count;
  return count;
}

// The squared magnitude of the spectrum of a difference kernel at `size`.
cv::Mat SquaredMagnitude(const cv::Mat& kernel, cv::Size size) {
  std::vector<cv::Mat> parts;
  cv::split(ImageDFT(kernel, size), parts);
  cv::Mat magnitude;
  cv::magnitude(parts[0], parts[1], magnitude);
  cv::pow(magnitude, 2.0, magnitude);
  return magnitude;
}

cv::Mat L0GradientMinimize(const cv::Mat& image, float lambda, float kappa) {
  // beta must grow to its limit: otherwise the loop never ends, or runs longer than any caller
  // waits.
  QM_ASSERT(std::isfinite(lambda) && lambda > 0, "L0Smoothing");
  QM_ASSERT(std::isfinite(kappa) && kappa > 1, "L0Smoothing");
  QM_ASSERT(CountIterations(lambda, kappa) <= kMaxIterations, "L0Smoothing");
  QM_ASSERT(image.depth() == CV_8U && (image.channels() == 1 || image.channels() == 3),
            "L0Smoothing");

  cv::Mat S;
  image.convertTo(S, CV_64F, 1.0 / 255, 0);
  const int rows = S.rows;
  const int cols = S.cols;
  const int channels = S.channels();
  const cv::Size size(cols, rows);

  const cv::Mat fx = (cv::Mat_<double>(1, 2) << 1, -1);
  const cv::Mat fy = (cv::Mat_<double>(2, 1) << 1, -1);
  const cv::Mat denormin2 = SquaredMagnitude(fx, size) + SquaredMagnitude(fy, size);
  const cv::Mat normin1 = ImageDFT(S, size);

  cv::Mat h = cv::Mat::zeros(rows, cols, S.type());
  cv::Mat v = cv::Mat::zeros(rows, cols, S.type());
  float beta = 2.0f * lambda;
  while (beta < kBetaLimit) {
    // Forward differences that wrap around at the right and bottom edges.
    for (int y = 0; y < rows; ++y) {
      const double* row = S.ptr<double>(y);
      const double* below = S.ptr<double>((y + 1) % rows);
      double* hRow = h.ptr<double>(y);
      double* vRow = v.ptr<double>(y);
      for (int x = 0; x < cols; ++x) {
        const double* right = row + static_cast<size_t>((x + 1) % cols) * channels;
        for (int c = 0; c < channels; ++c) {
          const size_t i = static_cast<size_t>(x) * channels + c;
          hRow[i] = right[c] - row[i];
          vRow[i] = below[i] - row[i];
        }
      }
    }

    // Differences whose squared size over all channels stays below lambda / beta are dropped.
    const double threshold = static_cast<double>(lambda / beta);
    for (int y = 0; y < rows; ++y) {
      double* hRow = h.ptr<double>(y);
      double* vRow = v.ptr<double>(y);
      for (int x = 0; x < cols; ++x) {
        double energy = 0;
        for (int c = 0; c < channels; ++c) {
          const size_t i = static_cast<size_t>(x) * channels + c;
          energy += hRow[i] * hRow[i] + vRow[i] * vRow[i];
        }
        if (threshold > energy) {
          for (int c = 0; c < channels; ++c) {
            const size_t i = static_cast<size_t>(x) * channels + c;
            hRow[i] = 0;
            vRow[i] = 0;
          }
        }
      }
    }

    // The divergence of (h, v) with backward differences that wrap around.
    cv::Mat normin2 = cv::Mat::zeros(rows, cols, h.type());
    for (int y = 0; y < rows; ++y) {
      const double* hRow = h.ptr<double>(y);
      const double* vRow = v.ptr<double>(y);
      const double* vAbove = v.ptr<double>((y + rows - 1) % rows);
      double* out = normin2.ptr<double>(y);
      for (int x = 0; x < cols; ++x) {
        const double* hLeft = hRow + static_cast<size_t>((x + cols - 1) % cols) * channels;
        for (int c = 0; c < channels; ++c) {
          const size_t i = static_cast<size_t>(x) * channels + c;
          out[i] = hLeft[c] - hRow[i];
          out[i] += vAbove[i] - vRow[i];
        }
      }
    }

    // The least-squares solve, one divisor for every plane of every channel.
    cv::Mat fs = ImageDFT(normin2, size);
    const double weight = static_cast<double>(beta);
    for (int y = 0; y < rows; ++y) {
      const double* start = normin1.ptr<double>(y);
      const double* power = denormin2.ptr<double>(y);
      double* out = fs.ptr<double>(y);
      for (int x = 0; x < cols; ++x) {
        const double divisor = 1 + weight * power[x];
        for (int p = 0; p < 2 * channels; ++p) {
          const size_t i = static_cast<size_t>(x) * 2 * channels + p;
          out[i] = (start[i] + weight * out[i]) / divisor;
        }
      }
    }

    if (channels == 1) {
      cv::idft(fs, S, cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
    } else {
      std::vector<cv::Mat> parts;
      cv::split(fs, parts);
      std::vector<cv::Mat> planes(channels);
      for (int c = 0; c < channels; ++c) {
        cv::Mat spectrum;
        cv::merge(&parts[2 * c], 2, spectrum);
        cv::idft(spectrum, planes[c], cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
      }
      cv::merge(planes, S);
    }
    beta = beta * kappa;
  }

  cv::Mat result;
  S.convertTo(result, CV_8U, 255, 0);
  return result;
}

}  // namespace
}  // namespace quillmark

extern "C" {

void QM_CALL L0Smoothing(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, float lambda, float kappa) {
  quillmark::RunFilter("L0Smoothing", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::L0GradientMinimize(image, lambda, kappa);
  });
}

}  // extern "C"
