// L0 gradient minimisation: the picture nearest the input whose gradient is non-zero at as few
// pixels as possible. A hard threshold on the gradients alternates with a least-squares solve in
// the Fourier domain while the penalty weight beta grows by kappa each time.
#include "filter/l0smoothing.h"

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

// The denominator's kernel part: the squared spectra of the two difference kernels, summed.
cv::Mat DifferencePower(cv::Size size) {
  const cv::Mat fx = (cv::Mat_<double>(1, 2) << 1, -1);
  const cv::Mat fy = (cv::Mat_<double>(2, 1) << 1, -1);
  return SquaredMagnitude(fx, size) + SquaredMagnitude(fy, size);
}

// The straight version: one interleaved matrix per quantity, made afresh each iteration.
cv::Mat L0Straight(const cv::Mat& image, float lambda, float kappa) {
  cv::Mat S;
  image.convertTo(S, CV_64F, 1.0 / 255, 0);
  const int rows = S.rows;
  const int cols = S.cols;
  const int channels = S.channels();
  const cv::Size size(cols, rows);

  const cv::Mat denormin2 = DifferencePower(size);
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
  return S;
}

// Rows [begin, end) of the fast version's forward differences h and v of the C planes of S,
// wrapping around, set to 0 in every channel where their squared size over the channels stays
// below the threshold. The straight version's arithmetic, in the same order.
template <int C>
void ThresholdedDifferences(const std::vector<cv::Mat>& S, double threshold, int begin, int end,
                            std::vector<cv::Mat>& h, std::vector<cv::Mat>& v) {
  const int rows = S[0].rows;
  const int cols = S[0].cols;
  for (int y = begin; y < end; ++y) {
    const double* row[C];
    const double* below[C];
    double* hRow[C];
    double* vRow[C];
    for (int c = 0; c < C; ++c) {
      row[c] = S[size_t(c)].ptr<double>(y);
      below[c] = S[size_t(c)].ptr<double>((y + 1) % rows);
      hRow[c] = h[size_t(c)].ptr<double>(y);
      vRow[c] = v[size_t(c)].ptr<double>(y);
    }
    for (int x = 0; x < cols; ++x) {
      const int right = x + 1 < cols ? x + 1 : 0;
      double dh[C], dv[C];
      double energy = 0;
      for (int c = 0; c < C; ++c) {
        dh[c] = row[c][right] - row[c][x];
        dv[c] = below[c][x] - row[c][x];
        energy += dh[c] * dh[c] + dv[c] * dv[c];
      }
      const bool bDropped = threshold > energy;
      for (int c = 0; c < C; ++c) {
        hRow[c][x] = bDropped ? 0.0 : dh[c];
        vRow[c][x] = bDropped ? 0.0 : dv[c];
      }
    }
  }
}

// The fast version: the same arithmetic on one plane per channel. The element-wise passes run in
// stripes of rows; each channel's forward transform, solve and inverse transform run as one task
// beside the other channels'. Every buffer is made once per call.
cv::Mat L0Fast(const cv::Mat& image, float lambda, float kappa) {
  const int rows = image.rows;
  const int cols = image.cols;
  const int channels = image.channels();
  const cv::Size size(cols, rows);
  const auto perChannel = [channels](auto&& task) { ForTasks(channels, Schedule::Fast, task); };

  cv::Mat whole;
  image.convertTo(whole, CV_64F, 1.0 / 255, 0);
  std::vector<cv::Mat> S(channels);
  cv::split(whole, S);
  const cv::Mat denormin2 = DifferencePower(size);
  std::vector<cv::Mat> normin1(channels), h(channels), v(channels), normin2(channels), fs(channels);
  perChannel([&](int c) {
    cv::dft(S[c], normin1[c], cv::DFT_COMPLEX_OUTPUT);
    h[c].create(size, CV_64F);
    v[c].create(size, CV_64F);
    normin2[c].create(size, CV_64F);
    fs[c].create(size, CV_64FC2);
  });

  float beta = 2.0f * lambda;
  while (beta < kBetaLimit) {
    // Forward differences that wrap around, dropped where their squared size over all channels
    // stays below lambda / beta.
    const double threshold = static_cast<double>(lambda / beta);
    ForRows(rows, Schedule::Fast, [&](int begin, int end) {
      if (channels == 1)
        ThresholdedDifferences<1>(S, threshold, begin, end, h, v);
      else
        ThresholdedDifferences<3>(S, threshold, begin, end, h, v);
    });

    // The divergence of (h, v) with backward differences that wrap around.
    ForRows(rows, Schedule::Fast, [&](int begin, int end) {
      for (int c = 0; c < channels; ++c) {
        for (int y = begin; y < end; ++y) {
          const double* hRow = h[c].ptr<double>(y);
          const double* vRow = v[c].ptr<double>(y);
          const double* vAbove = v[c].ptr<double>((y + rows - 1) % rows);
          double* out = normin2[c].ptr<double>(y);
          out[0] = hRow[cols - 1] - hRow[0];
          for (int x = 1; x < cols; ++x) out[x] = hRow[x - 1] - hRow[x];
          for (int x = 0; x < cols; ++x) out[x] += vAbove[x] - vRow[x];
        }
      }
    });

    // The least-squares solve of each channel between its two transforms.
    const double weight = static_cast<double>(beta);
    perChannel([&](int c) {
      cv::dft(normin2[c], fs[c], cv::DFT_COMPLEX_OUTPUT);
      for (int y = 0; y < rows; ++y) {
        const double* start = normin1[c].ptr<double>(y);
        const double* power = denormin2.ptr<double>(y);
        double* out = fs[c].ptr<double>(y);
        for (int x = 0; x < cols; ++x) {
          const double divisor = 1 + weight * power[x];
          out[2 * x] = (start[2 * x] + weight * out[2 * x]) / divisor;
          out[2 * x + 1] = (start[2 * x + 1] + weight * out[2 * x + 1]) / divisor;
        }
      }
      cv::idft(fs[c], S[c], cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
    });
    beta = beta * kappa;
  }

  cv::merge(S, whole);
  return whole;
}

}  // namespace

cv::Mat L0Solve(const cv::Mat& image, float lambda, float kappa, Schedule schedule) {
  // beta must grow to its limit: otherwise the loop never ends, or runs longer than any caller
  // waits.
  QM_ASSERT(std::isfinite(lambda) && lambda > 0, "L0Smoothing");
  QM_ASSERT(std::isfinite(kappa) && kappa > 1, "L0Smoothing");
  QM_ASSERT(CountIterations(lambda, kappa) <= kMaxIterations, "L0Smoothing");
  QM_ASSERT(image.depth() == CV_8U && (image.channels() == 1 || image.channels() == 3),
            "L0Smoothing");
  return schedule == Schedule::Straight ? L0Straight(image, lambda, kappa)
                                        : L0Fast(image, lambda, kappa);
}

cv::Mat L0GradientMinimize(const cv::Mat& image, float lambda, float kappa) {
  cv::Mat result;
  L0Solve(image, lambda, kappa, Schedule::Fast).convertTo(result, CV_8U, 255, 0);
  return result;
}

}  // namespace quillmark

extern "C" {

void QM_CALL L0Smoothing(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, float lambda, float kappa) {
  quillmark::RunFilter("L0Smoothing", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::L0GradientMinimize(image, lambda, kappa);
  });
}

}  // extern "C"
