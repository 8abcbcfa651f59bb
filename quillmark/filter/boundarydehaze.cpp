// Boundary-constraint dehazing: the transmission of every pixel is bounded below by requiring the
// scene colour to lie between the boundary colours C0 and C1, the bound is regularised along the
// picture's edges and the haze model inverted. BoundDehaze and TSmoothing take the airlight from
// per-channel local minima, DenseDehaze from the brightest dark-channel pixels.
#include "filter/boundarydehaze.h"

#include "base/DarkChannel.h"
#include "base/Frame.h"
#include "base/Regularization.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillmark {
namespace {

enum class Airlight { LocalMinima, DarkChannel };

// The weight of closeness to the boundary map in the regularisation.
constexpr float kLambda = 2.0f;

// The floor of |t| before the power in the recovery.
constexpr double kTransmissionFloor = 0.3;

// The local minimum of an 8-bit plane over the clipped square of side 2 radius + 1.
cv::Mat MinFilter(const cv::Mat& plane, int radius) { return WindowMinimum(plane, radius); }

cv::Vec3f EstimateAirlight(const cv::Mat& hazy, int radius) {
  std::vector<cv::Mat> planes;
  cv::split(hazy, planes);
  cv::Vec3f airlight;
  for (int c = 0; c < 3; ++c) {
    double largest = 0;
    cv::minMaxLoc(MinFilter(planes[c], radius), nullptr, &largest);
    airlight[c] = static_cast<float>(largest);
  }
  return airlight;
}

// `difference` / `denominator`, where a denominator of 0 gives +-infinity for a non-zero
// difference and 0 for a zero one, so that no NaN enters the transmission.
cv::Mat BoundRatio(const cv::Mat& difference, float denominator) {
  cv::Mat ratio = difference / static_cast<double>(denominator);
  if (denominator == 0) cv::patchNaNs(ratio, 0.0);
  return ratio;
}

// The bound of one channel's values (floats on the 0..255 scale): the larger of the two ratios
// that keep the scene colour between c0 and c1.
cv::Mat ChannelBound(const cv::Mat& values, float airlight, float c0, float c1) {
  const float upper = c1 - airlight;
  const float lower = airlight - c0;
  const cv::Mat x = BoundRatio(values - airlight, upper);
  const cv::Mat y = BoundRatio(airlight - values, lower);
  return cv::max(x, y);
}

// The boundary map closed by a 3 x 3 square: the closing of min(1, the largest channel bound).
cv::Mat CloseBound(const cv::Mat& bound) {
  cv::Mat closed;
  cv::morphologyEx(bound, closed, cv::MORPH_CLOSE,
                   cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3), cv::Point(-1, -1)),
                   cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
  return closed;
}

cv::Mat BoundaryStraight(const cv::Mat& hazy, const cv::Vec3f& airlight, float c0, float c1) {
  cv::Mat pixels;
  hazy.convertTo(pixels, CV_32F, 1.0, 0);
  std::vector<cv::Mat> planes;
  cv::split(pixels, planes);
  cv::Mat bound;
  for (int c = 0; c < 3; ++c) {
    const cv::Mat channel = ChannelBound(planes[c], airlight[c], c0, c1);
    if (c == 0)
      bound = channel;
    else
      bound = cv::max(bound, channel);
  }
  return CloseBound(cv::min(bound, 1.0));
}

// The same map with each channel's bound looked up: a channel bound depends on the byte value
// alone, so the straight steps run on every byte value make the tables.
cv::Mat BoundaryFast(const cv::Mat& hazy, const cv::Vec3f& airlight, float c0, float c1) {
  cv::Mat ramp(1, 256, CV_32F);
  for (int v = 0; v < 256; ++v) ramp.at<float>(0, v) = static_cast<float>(v);
  cv::Mat tables[3];
  for (int c = 0; c < 3; ++c) tables[c] = ChannelBound(ramp, airlight[c], c0, c1);
  cv::Mat bound(hazy.size(), CV_32F);
  ForRows(hazy.rows, Schedule::Fast, [&](int begin, int end) {
    const float* b = tables[0].ptr<float>(0);
    const float* g = tables[1].ptr<float>(0);
    const float* r = tables[2].ptr<float>(0);
    for (int y = begin; y < end; ++y) {
      const unsigned char* in = hazy.ptr<unsigned char>(y);
      float* out = bound.ptr<float>(y);
      for (int x = 0; x < hazy.cols; ++x, in += 3)
        out[x] = std::min(std::max(std::max(b[in[0]], g[in[1]]), r[in[2]]), 1.0f);
    }
  });
  return CloseBound(bound);
}

}  // namespace

cv::Mat BoundaryMap(const cv::Mat& hazy, const cv::Vec3f& airlight, float c0, float c1,
                    Schedule schedule) {
  return schedule == Schedule::Straight ? BoundaryStraight(hazy, airlight, c0, c1)
                                        : BoundaryFast(hazy, airlight, c0, c1);
}

namespace {

cv::Mat RecoverScene(const cv::Mat& hazy, const cv::Mat& transmission, const cv::Vec3f& airlight,
                     float delta) {
  return RecoverRadiance(hazy, transmission, airlight, delta, kTransmissionFloor);
}

cv::Mat BoundaryDehaze(const char* func, const cv::Mat& hazy, Airlight kind, int radius, float c0,
                       float c1, float delta) {
  // A negative radius has no window; a NaN or infinite boundary colour or exponent would turn
  // the transmission or the scene into NaN.
  QM_ASSERT(radius >= 0, func);
  QM_ASSERT(KernelFits(2.0 * radius + 1.0, hazy), func);
  QM_ASSERT(std::isfinite(c0) && std::isfinite(c1), func);
  QM_ASSERT(std::isfinite(delta), func);
  const cv::Vec3f airlight = kind == Airlight::LocalMinima ? EstimateAirlight(hazy, radius)
                                                           : DarkChannelAirlight(hazy, radius);
  const cv::Mat bound = BoundaryMap(hazy, airlight, c0, c1);
  const cv::Mat transmission = RegularizeTransmission(hazy, bound, kLambda);
  return RecoverScene(hazy, transmission, airlight, delta);
}

}  // namespace
}  // namespace quillmark

using quillmark::RunFilter;

extern "C" {

void QM_CALL BoundDehaze(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, int radius, float c0, float c1, float delta) {
  RunFilter("BoundDehaze", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::BoundaryDehaze("BoundDehaze", image, quillmark::Airlight::LocalMinima, radius,
                                     c0, c1, delta);
  });
}

void QM_CALL DenseDehaze(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, int radius, float c0, float c1, float delta) {
  RunFilter("DenseDehaze", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::BoundaryDehaze("DenseDehaze", image, quillmark::Airlight::DarkChannel, radius,
                                     c0, c1, delta);
  });
}

void QM_CALL TSmoothing(const unsigned char* src, unsigned char* dst, int width, int height,
                        int stride, int radius, float c0, float c1, float delta) {
  RunFilter("TSmoothing", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::BoundaryDehaze("TSmoothing", image, quillmark::Airlight::LocalMinima, radius,
                                     c0, c1, delta);
  });
}

}  // extern "C"
