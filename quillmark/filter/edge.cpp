// Filters on first derivatives and high-pass detail: the Sobel edge map (dark edges on white)
// and high-pass sharpening by repeated overlay of the detail.
#include "filter/edge.h"

#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

namespace quillmark {

namespace {

// 255 - |h| - |v| at 0 for one row of 16-bit derivatives, each magnitude saturated at 255.
void EdgeRow(const short* h, const short* v, unsigned char* out, size_t values) {
  for (size_t i = 0; i < values; ++i) {
    const int edge = 255 - std::min(255, std::abs(int(h[i]))) - std::min(255, std::abs(int(v[i])));
    out[i] = static_cast<unsigned char>(std::max(0, edge));
  }
}

}  // namespace

cv::Mat FindEdgeImage(const cv::Mat& image, Schedule schedule) {
  if (schedule == Schedule::Fast) {
    // The derivatives of 8-bit values are integers of at most 1,020 in magnitude: the 16-bit
    // Sobel gives exactly the float Sobel's values, and saturating their magnitudes at 255 is the
    // rounding of convertScaleAbs. A stripe's Sobel reads the rows around it from the whole
    // picture (OpenCV filters use the pixels outside a region of interest), so stripes join
    // without seams.
    cv::Mat result(image.size(), CV_8UC3);
    const size_t values = static_cast<size_t>(image.cols) * 3;
    const Stripes stripes = Stripes::OfBytes(double(values) * 12);
    ForRows(image.rows, schedule, stripes, [&](int begin, int end) {
      const cv::Mat stripe = image.rowRange(begin, end);
      cv::Mat horizontal, vertical;
      cv::Sobel(stripe, horizontal, CV_16S, 1, 0, 3, 1, 0, cv::BORDER_DEFAULT);
      cv::Sobel(stripe, vertical, CV_16S, 0, 1, 3, 1, 0, cv::BORDER_DEFAULT);
      for (int y = 0; y < stripe.rows; ++y)
        EdgeRow(horizontal.ptr<short>(y), vertical.ptr<short>(y),
                result.ptr<unsigned char>(begin + y), values);
    });
    return result;
  }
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

namespace {

// The blurred picture of the high pass: the detail is the picture less this, centred on 127.
cv::Mat HighPassBlur(const cv::Mat& image, float sigma) {
  cv::Mat blurred;
  cv::GaussianBlur(image, blurred, cv::Size(0, 0), static_cast<double>(sigma), 0,
                   cv::BORDER_DEFAULT);
  return blurred;
}

// The detail of `image` finer than the blur `blurred`, centred on 127.
cv::Mat HighPassLayer(const cv::Mat& image, const cv::Mat& blurred) {
  cv::Mat layer;
  cv::addWeighted(image, 1, blurred, -1, 127, layer);
  return layer;
}

// One overlay pass of the layer value `l` onto the base value `b`.
inline float Overlay(float b, float l) {
  if (0.5f > b) return (b * 2) * l;
  return 1 - (1 - l) * ((1 - b) * 2);
}

// Overlays `layer` onto `image` (both 8-bit) `count` times in floats scaled to 0..1 and writes
// the 8-bit result into `result`, which has the images' size. Each value is computed on its own,
// so any band of rows can be done apart from the others.
void OverlayPasses(const cv::Mat& image, const cv::Mat& layer, int count, Schedule schedule,
                   cv::Mat& result) {
  cv::Mat base, top;
  image.convertTo(base, CV_32F, 1.0 / 255, 0);
  layer.convertTo(top, CV_32F, 1.0 / 255, 0);
  const size_t values = static_cast<size_t>(base.cols) * base.channels();
  if (schedule == Schedule::Fast) {
    // All passes of one value at once, in the same order of operations.
    for (int y = 0; y < base.rows; ++y) {
      float* b = base.ptr<float>(y);
      const float* l = top.ptr<float>(y);
      for (size_t i = 0; i < values; ++i) {
        float value = b[i];
        for (int pass = 0; pass < count; ++pass) value = Overlay(value, l[i]);
        b[i] = value;
      }
    }
  } else {
    for (int pass = 0; pass < count; ++pass) {
      for (int y = 0; y < base.rows; ++y) {
        float* b = base.ptr<float>(y);
        const float* l = top.ptr<float>(y);
        for (size_t i = 0; i < values; ++i) b[i] = Overlay(b[i], l[i]);
      }
    }
  }
  base.convertTo(result, CV_8U, 255, 0);
}

}  // namespace

cv::Mat HighPassSharpenImage(const cv::Mat& image, float sigma, int count, Schedule schedule) {
  const cv::Mat blurred = HighPassBlur(image, sigma);
  if (schedule == Schedule::Straight) {
    cv::Mat result;
    OverlayPasses(image, HighPassLayer(image, blurred), count, schedule, result);
    return result;
  }
  // After the blur every step works value by value: stripes of rows go through the layer, the
  // conversions and the passes while they sit in the cache. The conversions scale without a
  // shift and the layer's sum is of integers, so no step rounds differently in a stripe.
  cv::Mat result(image.size(), CV_8UC3);
  const double rowBytes = double(image.cols) * 3 * (3 + 2 * sizeof(float));
  ForRows(image.rows, schedule, Stripes::OfBytes(rowBytes), [&](int begin, int end) {
    const cv::Mat stripe = image.rowRange(begin, end);
    cv::Mat out = result.rowRange(begin, end);
    OverlayPasses(stripe, HighPassLayer(stripe, blurred.rowRange(begin, end)), count, schedule,
                  out);
  });
  return result;
}

}  // namespace quillmark

extern "C" {

void QM_CALL FindEdge(const unsigned char* src, unsigned char* dst, int width, int height,
                      int stride) {
  quillmark::RunFilter("FindEdge", src, dst, width, height, stride, [](const cv::Mat& image) {
    return quillmark::FindEdgeImage(image, quillmark::Schedule::Fast);
  });
}

void QM_CALL HighPassSharpen(const unsigned char* src, unsigned char* dst, int width, int height,
                             int stride, float sigma, int count) {
  quillmark::RunFilter(
      "HighPassSharpen", src, dst, width, height, stride, [&](const cv::Mat& image) {
        QM_ASSERT(quillmark::SigmaFits(sigma, image), "HighPassSharpen");
        QM_ASSERT(count <= quillmark::kMaxPasses, "HighPassSharpen");
        return quillmark::HighPassSharpenImage(image, sigma, count, quillmark::Schedule::Fast);
      });
}

}  // extern "C"
