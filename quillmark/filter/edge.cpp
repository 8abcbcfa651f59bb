// Filters on first derivatives and high-pass detail: the Sobel edge map (dark edges on white)
// and high-pass sharpening by repeated overlay of the detail.
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

namespace quillmark {
namespace {

cv::Mat FindEdgeImage(const cv::Mat& image) {
  cv::Mat floating;
  image.convertTo(floating, CV_32F, 1, 0);
  cv::Mat derivative, horizontal, vertical;
  cv::Sobel(floating, derivative, CV_32F, 1, 0, 3, 1, 0, cv::BORDER_DEFAULT);
  cv::convertScaleAbs(derivative, horizontal, 1, 0);
  cv::Sobel(floating, derivative, CV_32F, 0, 1, 3, 1, 0, cv::BORDER_DEFAULT);
  cv::convertScaleAbs(derivative, vertical, 1, 0);
  // 255 - (horizontal + vertical) in one step, so the sum is not clipped before the subtraction.
  cv::Mat result;
  cv::addWeighted(horizontal, -1, vertical, -1, 255, result);
  return result;
}

// The detail of `image` finer than a Gaussian of `sigma`, centred on 127.
cv::Mat HighPass(const cv::Mat& image, float sigma) {
  cv::Mat blurred;
  cv::GaussianBlur(image, blurred, cv::Size(0, 0), static_cast<double>(sigma), 0,
                   cv::BORDER_DEFAULT);
  cv::Mat layer;
  cv::addWeighted(image, 1, blurred, -1, 127, layer);
  return layer;
}

cv::Mat HighPassSharpenImage(const cv::Mat& image, float sigma, int count) {
  const cv::Mat highPass = HighPass(image, sigma);
  cv::Mat base, layer;
  image.convertTo(base, CV_32F, 1.0 / 255, 0);
  highPass.convertTo(layer, CV_32F, 1.0 / 255, 0);
  const size_t values = static_cast<size_t>(base.cols) * base.channels();
  for (int pass = 0; pass < count; ++pass) {
    for (int y = 0; y < base.rows; ++y) {
      float* b = base.ptr<float>(y);
      const float* l = layer.ptr<float>(y);
      for (size_t i = 0; i < values; ++i) {
        if (0.5f > b[i])
          b[i] = (b[i] * 2) * l[i];
        else
          b[i] = 1 - (1 - l[i]) * ((1 - b[i]) * 2);
      }
    }
  }
  cv::Mat result;
  base.convertTo(result, CV_8U, 255, 0);
  return result;
}

}  // namespace
}  // namespace quillmark

extern "C" {

void QM_CALL FindEdge(const unsigned char* src, unsigned char* dst, int width, int height,
                      int stride) {
  quillmark::RunFilter("FindEdge", src, dst, width, height, stride, quillmark::FindEdgeImage);
}

void QM_CALL HighPassSharpen(const unsigned char* src, unsigned char* dst, int width, int height,
                             int stride, float sigma, int count) {
  quillmark::RunFilter(
      "HighPassSharpen", src, dst, width, height, stride,
      [&](const cv::Mat& image) { return quillmark::HighPassSharpenImage(image, sigma, count); });
}

}  // extern "C"
