// Dark-channel dehazing: the airlight from the brightest dark-channel pixels, the transmission
// from the dark channel of the picture divided by the airlight, refined by an edge-aware filter
// guided by the grey picture, the haze model inverted and the midtones lifted by a tone curve.
// HazeRemoval refines with the domain transform, DarkChannelDeHaze with the guided filter.
#include "base/DarkChannel.h"
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc/edge_filter.hpp>

#include <cmath>
#include <vector>

namespace quillmark {
namespace {

// The guided filter's box means count their (2 r + 1)^2 pixels in an int.
constexpr int kMaxGuidedRadius = 23169;

// The floor of |t| before the power in the recovery.
constexpr double kTransmissionFloor = 0.0001;

void CheckDehazeArguments(const char* func, int radius, float exponent, float brighten) {
  // A negative patch radius has no window; a NaN or infinite exponent or brightening would turn
  // pixels into NaN before the 8-bit conversion.
  QM_ASSERT(radius >= 0, func);
  QM_ASSERT(std::isfinite(exponent), func);
  QM_ASSERT(std::isfinite(brighten), func);
}

cv::Mat DarkChannelTransmission(const cv::Mat& hazy, const cv::Vec3f& airlight, int radius) {
  cv::Mat pixels;
  hazy.convertTo(pixels, CV_32F, 1, 0);
  std::vector<cv::Mat> planes;
  cv::split(pixels, planes);
  for (int c = 0; c < 3; ++c) {
    // An airlight channel of 0 would divide 0 by 0 into NaN: that plane counts as wholly
    // airlight-coloured instead.
    if (airlight[c] == 0)
      planes[c].setTo(1.0);
    else
      planes[c] = planes[c] / static_cast<double>(airlight[c]);
  }
  cv::Mat normalised;
  cv::merge(planes, normalised);
  const cv::Mat dark = GetDarkChannel(normalised, radius);
  const float omega = 0.95f;
  return 1.0 - static_cast<double>(omega) * dark;
}

cv::Mat RefineByDomainTransform(const cv::Mat& transmission, const cv::Mat& guide,
                                float sigmaSpatial, float sigmaColor) {
  cv::Mat refined;
  cv::ximgproc::dtFilter(guide, transmission, refined, static_cast<double>(sigmaSpatial),
                         static_cast<double>(sigmaColor), cv::ximgproc::DTF_NC, 3);
  return refined;
}

cv::Mat BoxMean(const cv::Mat& image, int radius) {
  cv::Mat mean;
  cv::boxFilter(image, mean, CV_64F, cv::Size(2 * radius + 1, 2 * radius + 1), cv::Point(-1, -1),
                true, cv::BORDER_REFLECT);
  return mean;
}

// The guided filter of the transmission by the grey guide (slope a = cov / (var + eps) and offset
// b per window, both averaged, q = mean a * guide + mean b). Worked in double, and a window whose
// guide is flat gets slope 0: in single precision the variance of a flat bright area (a clipped
// sky) cancels to about -eps, and its inverse spreads NaN over the whole map.
cv::Mat RefineByGuidedFilter(const cv::Mat& transmission, const cv::Mat& guide, int radius,
                             double eps) {
  cv::Mat intensity, input;
  guide.convertTo(intensity, CV_64F);
  transmission.convertTo(input, CV_64F);
  const cv::Mat meanI = BoxMean(intensity, radius);
  const cv::Mat meanP = BoxMean(input, radius);
  const cv::Mat meanII = BoxMean(intensity.mul(intensity), radius);
  const cv::Mat meanIP = BoxMean(intensity.mul(input), radius);
  cv::Mat slope(intensity.size(), CV_64F);
  cv::Mat offset(intensity.size(), CV_64F);
  for (int y = 0; y < intensity.rows; ++y) {
    for (int x = 0; x < intensity.cols; ++x) {
      const double mI = meanI.at<double>(y, x);
      const double mP = meanP.at<double>(y, x);
      const double variance = meanII.at<double>(y, x) - mI * mI;
      const double covariance = meanIP.at<double>(y, x) - mI * mP;
      const double a = variance > 0 ? covariance / (variance + eps) : 0.0;
      slope.at<double>(y, x) = a;
      offset.at<double>(y, x) = mP - a * mI;
    }
  }
  const cv::Mat refined = BoxMean(slope, radius).mul(intensity) + BoxMean(offset, radius);
  cv::Mat result;
  refined.convertTo(result, CV_32F);
  return result;
}

cv::Mat BrightnessCurve(const cv::Mat& image, float brighten) {
  if (image.depth() == CV_8U) {
    cv::Mat scaled;
    image.convertTo(scaled, CV_32F, 0.00392156862745098);
    cv::Mat result;
    BrightnessCurve(scaled, brighten).convertTo(result, CV_8U, 255.0);
    return result;
  }
  // x + (v / 100) x (1 - x): lifts (v > 0) or lowers (v < 0) the midtones, keeps 0 and 1.
  const cv::Mat lift = image * static_cast<double>(brighten) / 100;
  cv::Mat product;
  cv::multiply(image, lift, product, 1.0);
  return image + lift - product;
}

// The pipeline both exports share; `refine` takes the transmission and the grey guide.
template <class Refine>
cv::Mat DarkChannelPipeline(const cv::Mat& hazy, int radius, float exponent, float brighten,
                            Refine&& refine) {
  const cv::Mat continuous = hazy.clone();
  const cv::Vec3f airlight = DarkChannelAirlight(continuous, radius);
  const cv::Mat transmission = DarkChannelTransmission(hazy, airlight, radius);
  cv::Mat grey;
  cv::cvtColor(hazy, grey, cv::COLOR_BGR2GRAY);
  const cv::Mat refined = refine(transmission, grey);
  const cv::Mat scene = RecoverRadiance(hazy, refined, airlight, exponent, kTransmissionFloor);
  return BrightnessCurve(scene, brighten);
}

cv::Mat HazeRemoval(const cv::Mat& hazy, int radius, float sigmaSpatial, float sigmaColor,
                    float exponent, float brighten) {
  if (hazy.empty()) RaiseAssert("!HazeImg.empty()", "HazeRemoval", __FILE__, __LINE__);
  CheckDehazeArguments("HazeRemoval", radius, exponent, brighten);
  return DarkChannelPipeline(
      hazy, radius, exponent, brighten, [&](const cv::Mat& transmission, const cv::Mat& grey) {
        return RefineByDomainTransform(transmission, grey, sigmaSpatial, sigmaColor);
      });
}

cv::Mat DarkChannelDeHaze(const cv::Mat& hazy, int radius, int guidedRadius, double eps,
                          float exponent, float brighten) {
  if (hazy.empty()) RaiseAssert("!HazeImg.empty()", "DarkChannelDeHaze", __FILE__, __LINE__);
  CheckDehazeArguments("DarkChannelDeHaze", radius, exponent, brighten);
  // The guided filter takes no negative radius and no negative (or NaN) regularisation.
  QM_ASSERT(guidedRadius >= 0 && guidedRadius <= kMaxGuidedRadius, "DarkChannelDeHaze");
  QM_ASSERT(eps >= 0, "DarkChannelDeHaze");
  return DarkChannelPipeline(hazy, radius, exponent, brighten,
                             [&](const cv::Mat& transmission, const cv::Mat& grey) {
                               return RefineByGuidedFilter(transmission, grey, guidedRadius, eps);
                             });
}

}  // namespace
}  // namespace quillmark

using quillmark::RunFilter;

extern "C" {

void QM_CALL HazeRemoval(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, int radius, float sigmaSpatial, float sigmaColor,
                         float exponent, float brighten) {
  RunFilter("HazeRemoval", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::HazeRemoval(image, radius, sigmaSpatial, sigmaColor, exponent, brighten);
  });
}

void QM_CALL DarkChannelDeHaze(const unsigned char* src, unsigned char* dst, int width, int height,
                               int stride, int radius, int guidedRadius, double eps, float exponent,
                               float brighten) {
  RunFilter("DarkChannelDeHaze", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::DarkChannelDeHaze(image, radius, guidedRadius, eps, exponent, brighten);
  });
}

}  // extern "C"
