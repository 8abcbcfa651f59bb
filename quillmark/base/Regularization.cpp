// Contextual regularisation of a transmission map over eight compass kernels.
#include "base/Regularization.h"

#include "base/Frame.h"
#include "base/Frequency.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quillmark {
namespace {

constexpr int kKernelCount = 8;

// The compass kernels: 5 on an arc of three neighbours, -3 on the other five, 0 in the centre;
// the arc moves one place clockwise from one kernel to the next. Each divided by its L2 norm.
std::array<cv::Mat, kKernelCount> CompassKernels() {
  static const float kValues[kKernelCount][9] = {
      {5, 5, 5, -3, 0, -3, -3, -3, -3}, {-3, 5, 5, -3, 0, 5, -3, -3, -3},
      {-3, -3, 5, -3, 0, 5, -3, -3, 5}, {-3, -3, -3, -3, 0, 5, -3, 5, 5},
      {-3, -3, -3, -3, 0, -3, 5, 5, 5}, {-3, -3, -3, 5, 0, -3, 5, 5, -3},
      {5, -3, -3, 5, 0, -3, 5, -3, -3}, {5, 5, -3, 5, 0, -3, -3, -3, -3},
  };
  std::array<cv::Mat, kKernelCount> kernels;
  for (int k = 0; k < kKernelCount; ++k) {
    cv::Mat_<float> kernel(3, 3);
    std::copy(kValues[k], kValues[k] + 9, kernel.begin());
    kernels[k] = kernel / cv::norm(kernel, cv::NORM_L2);
  }
  return kernels;
}

cv::Mat Filter(const cv::Mat& image, const cv::Mat& kernel) {
  cv::Mat out;
  cv::filter2D(image, out, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
  return out;
}

}  // namespace

cv::Mat Sign(const cv::Mat& values) {
  if (values.type() != CV_32FC1) RaiseAssert("I.type()==CV_32FC1", "Sign", __FILE__, __LINE__);
  cv::Mat sign = cv::Mat::zeros(values.size(), CV_32FC1);
  const float deadBand = 1e-6f;
  for (int y = 0; y < values.rows; ++y) {
    const float* in = values.ptr<float>(y);
    float* out = sign.ptr<float>(y);
    for (int x = 0; x < values.cols; ++x) {
      if (in[x] > deadBand)
        out[x] = 1.0f;
      else if (in[x] < -deadBand)
        out[x] = -1.0f;
    }
  }
  return sign;
}

cv::Mat DirectionWeight(const cv::Mat& image, const cv::Mat& kernel) {
  QM_ASSERT(image.type() == CV_8UC3, "DirectionWeight");
  cv::Mat scaled;
  image.convertTo(scaled, CV_32F, 1.0 / 255, 0);
  std::vector<cv::Mat> planes;
  cv::split(scaled, planes);
  for (cv::Mat& plane : planes) {
    cv::filter2D(plane, plane, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
    cv::pow(plane, 2.0, plane);
  }
  const cv::Mat sum = planes[0] + planes[1] + planes[2];
  cv::Mat weight;
  cv::exp(-sum / 0.5 / 2, weight);
  return weight;
}

cv::Mat RegularizeTransmission(const cv::Mat& image, const cv::Mat& boundary, float lambda) {
  QM_ASSERT(image.type() == CV_8UC3, "RegularizeTransmission");
  QM_ASSERT(boundary.type() == CV_32FC1 && boundary.size() == image.size(),
            "RegularizeTransmission");
  const int rows = image.rows;
  const int cols = image.cols;
  const cv::Size size(cols, rows);
  const std::array<cv::Mat, kKernelCount> kernels = CompassKernels();

  std::array<cv::Mat, kKernelCount> weights;
  for (int k = 0; k < kKernelCount; ++k) weights[k] = DirectionWeight(image, kernels[k]);

  const cv::Mat boundarySpectrum = ImageDFT(boundary, size);
  // The summed squared magnitude of the kernels' transfer functions.
  cv::Mat kernelPower = cv::Mat::zeros(rows, cols, CV_32FC1);
  for (const cv::Mat& kernel : kernels) {
    std::vector<cv::Mat> parts;
    cv::split(Psf2Otf(kernel, size), parts);
    cv::pow(parts[0], 2.0, parts[0]);
    cv::pow(parts[1], 2.0, parts[1]);
    kernelPower = kernelPower + parts[0] + parts[1];
  }

  cv::Mat t = boundary;
  float beta = 1.0f;
  const float growth = static_cast<float>(std::sqrt(2.0) * 2.0);
  const float limit = 256.0f;
  while (limit > beta) {
    const float gamma = lambda / beta;
    // Shrink every kernel response by its weight, and gather the shrunk responses filtered
    // back by the turned kernel, in the Fourier domain.
    cv::Mat responses = cv::Mat::zeros(rows, cols, CV_32FC2);
    for (int k = 0; k < kKernelCount; ++k) {
      const cv::Mat response = Filter(t, kernels[k]);
      const cv::Mat sign = Sign(response);
      cv::Mat shrunk = cv::abs(response) - weights[k] / beta / 8.0;
      shrunk = cv::max(shrunk, 0.0);
      cv::multiply(shrunk, sign, shrunk, 1.0);
      cv::Mat turned;
      cv::flip(kernels[k], turned, -1);
      cv::filter2D(shrunk, shrunk, CV_32F, turned, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
      responses = responses + ImageDFT(shrunk, size);
    }

    cv::Mat solution = cv::Mat::zeros(rows, cols, CV_32FC2);
    for (int y = 0; y < rows; ++y) {
      const float* start = boundarySpectrum.ptr<float>(y);
      const float* gathered = responses.ptr<float>(y);
      const float* power = kernelPower.ptr<float>(y);
      float* out = solution.ptr<float>(y);
      for (int x = 0; x < cols; ++x) {
        const float divisor = power[x] + gamma;
        out[2 * x] = (gamma * start[2 * x] + gathered[2 * x]) / divisor;
        out[2 * x + 1] = (gamma * start[2 * x + 1] + gathered[2 * x + 1]) / divisor;
      }
    }
    // A new matrix each time, so that the caller's start map is never written.
    cv::Mat next;
    cv::idft(solution, next, cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
    t = next;
    beta = beta * growth;
  }
  return t;
}

}  // namespace quillmark
