// Skin smoothing: the blurred difference between an edge-preserving smoothing and the picture is
// added back twice over, the outcome mixed with the picture by a percentage, and the midtones
// lifted or lowered by the colour balance.
#include "base/ColorBalance.h"
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

namespace quillmark {
namespace {

cv::Mat SmoothSkin(const cv::Mat& image, int blurSize, int mixPercent, int midtoneLift) {
  cv::Mat source;
  image.convertTo(source, CV_32F, 1.0, 0.0);
  cv::Mat smoothed;
  cv::edgePreservingFilter(source, smoothed, cv::RECURS_FILTER, 30.0f, 0.4f);
  smoothed.convertTo(smoothed, CV_32F, 1.0, 0.0);

  const cv::Mat difference = (smoothed - source) + cv::Scalar::all(128);
  cv::Mat blurred;
  cv::GaussianBlur(difference, blurred, cv::Size(blurSize, blurSize), 0, 0, cv::BORDER_DEFAULT);

  // In double: 100 - p of an extreme int percentage would overflow.
  const double mix = static_cast<double>(mixPercent);
  const cv::Mat mixed =
      (source * (100.0 - mix) + (source + 2.0 * blurred - cv::Scalar::all(255)) * mix) / 100.0;
  cv::Mat result;
  mixed.convertTo(result, CV_8U, 1.0, 0.0);
  return ColorBalance(midtoneLift, midtoneLift, midtoneLift, ToneMidtones, false, result);
}

}  // namespace
}  // namespace quillmark

extern "C" {

void QM_CALL Dermabrasion(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, int blurSize, int mixPercent, int midtoneLift) {
  quillmark::RunFilter("Dermabrasion", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::SmoothSkin(image, blurSize, mixPercent, midtoneLift);
  });
}

}  // extern "C"
