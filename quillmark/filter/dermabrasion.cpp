// Skin smoothing: the blurred difference between an edge-preserving smoothing and the picture is
// added back twice over, the outcome mixed with the picture by a percentage, and the midtones
// lifted or lowered by the colour balance.
#include "filter/dermabrasion.h"

#include "base/ColorBalance.h"
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

namespace quillmark {
namespace {

// a^d for one base a, remembering the latest results by the bits of d: pictures repeat their
// neighbour distances, and a remembered power is the very value std::pow gave.
class PowerCache {
 public:
  explicit PowerCache(float base) : Base(base) {
    std::fill(std::begin(Keys), std::end(Keys), kEmpty);
  }

  float Of(float d) {
    uint32_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const uint32_t slot = (bits ^ (bits >> 13)) & (kSlots - 1);
    if (Keys[slot] != bits) {
      Keys[slot] = bits;
      Values[slot] = std::pow(Base, d);
    }
    return Values[slot];
  }

 private:
  static constexpr uint32_t kSlots = 2048;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // a NaN's bits: no distance has them
  float Base;
  uint32_t Keys[kSlots];
  float Values[kSlots];
};

// The recursive domain-transform filter as OpenCV's edge-preserving filter works it, value for
// value, with its passes spread over several threads: the distances between neighbours and
// their transforms in stripes of rows, the passes along the rows in stripes of rows, and the
// passes down the columns in stripes of columns (swept row by row instead of along a transposed
// copy). Returns 8-bit B, G, R.
cv::Mat RecursiveFilterFast(const cv::Mat& source, float sigmaS, float sigmaR) {
  cv::Mat picture;
  source.convertTo(picture, CV_32FC3, 1.0 / 255.0);
  const int rows = picture.rows;
  const int cols = picture.cols;

  // The transforms' derivatives: 1 + (sigma_s / sigma_r) times the summed absolute differences
  // of the channels to the left (horizontal) and above (vertical) neighbour; 1 at the first.
  const float ratio = sigmaS / sigmaR;
  cv::Mat horizontal(rows, cols, CV_32F), vertical(rows, cols, CV_32F);
  ForRows(rows, Schedule::Fast, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const float* row = picture.ptr<float>(i);
      const float* above = i > 0 ? picture.ptr<float>(i - 1) : nullptr;
      float* h = horizontal.ptr<float>(i);
      float* v = vertical.ptr<float>(i);
      for (int j = 0; j < cols; ++j) {
        float dx = 0.0f, dy = 0.0f;
        for (int c = 0; c < 3; ++c) {
          if (j > 0) dx = dx + std::abs(row[j * 3 + c] - row[(j - 1) * 3 + c]);
          if (above != nullptr) dy = dy + std::abs(row[j * 3 + c] - above[j * 3 + c]);
        }
        h[j] = 1.0f + ratio * dx;
        v[j] = 1.0f + ratio * dy;
      }
    }
  });

  cv::Mat weight(rows, cols, CV_32F);  // a^d of the pass under way
  constexpr int kIterations = 3;
  for (int it = 0; it < kIterations; ++it) {
    const float sigmaH =
        static_cast<float>(sigmaS * std::sqrt(3.0) * std::pow(2.0, kIterations - (it + 1)) /
                           std::sqrt(std::pow(4.0, kIterations) - 1));
    const float a = static_cast<float>(std::exp(-std::sqrt(2.0) / sigmaH));
    // Along the rows: left to right, then right to left.
    ForRows(rows, Schedule::Fast, Stripes::OfRows(16), [&](int begin, int end) {
      std::vector<float> w(static_cast<size_t>(cols));
      PowerCache power(a);
      for (int i = begin; i < end; ++i) {
        const float* d = horizontal.ptr<float>(i);
        for (int j = 0; j < cols; ++j) w[size_t(j)] = power.Of(d[j]);
        float* t = picture.ptr<float>(i);
        for (int j = 1; j < cols; ++j)
          for (int c = 0; c < 3; ++c)
            t[j * 3 + c] = t[j * 3 + c] + (t[(j - 1) * 3 + c] - t[j * 3 + c]) * w[size_t(j)];
        for (int j = cols - 2; j >= 0; --j)
          for (int c = 0; c < 3; ++c)
            t[j * 3 + c] = t[j * 3 + c] + (t[(j + 1) * 3 + c] - t[j * 3 + c]) * w[size_t(j + 1)];
      }
    });
    // Down the columns: top to bottom, then bottom to top.
    ForRows(rows, Schedule::Fast, Stripes::OfRows(16), [&](int begin, int end) {
      PowerCache power(a);
      for (int i = begin; i < end; ++i) {
        const float* d = vertical.ptr<float>(i);
        float* w = weight.ptr<float>(i);
        for (int j = 0; j < cols; ++j) w[j] = power.Of(d[j]);
      }
    });
    ForRows(cols, Schedule::Fast, Stripes::OfRows(32), [&](int first, int last) {
      const int begin = first * 3;
      const int end = last * 3;
      for (int i = 1; i < rows; ++i) {
        const float* up = picture.ptr<float>(i - 1);
        float* t = picture.ptr<float>(i);
        const float* w = weight.ptr<float>(i);
        for (int k = begin; k < end; ++k) t[k] = t[k] + (up[k] - t[k]) * w[k / 3];
      }
      for (int i = rows - 2; i >= 0; --i) {
        const float* down = picture.ptr<float>(i + 1);
        float* t = picture.ptr<float>(i);
        const float* w = weight.ptr<float>(i + 1);
        for (int k = begin; k < end; ++k) t[k] = t[k] + (down[k] - t[k]) * w[k / 3];
      }
    });
  }
  cv::Mat result;
  picture.convertTo(result, CV_8UC3, 255);
  return result;
}

}  // namespace

cv::Mat EdgePreservingSmooth(const cv::Mat& source, float sigmaS, float sigmaR, Schedule schedule) {
  if (schedule == Schedule::Fast) return RecursiveFilterFast(source, sigmaS, sigmaR);
  cv::Mat smoothed;
  cv::edgePreservingFilter(source, smoothed, cv::RECURS_FILTER, sigmaS, sigmaR);
  return smoothed;
}

namespace {

// The blurred difference added back and the mix, for the rows [begin, end) of the result:
// `difference` is the whole picture's, since the blur of a stripe reads the rows around it (OpenCV
// filters use the pixels outside a region of interest), so stripes join without seams.
void MixRows(const cv::Mat& source, const cv::Mat& difference, int blurSize, int mixPercent,
             int begin, int end, cv::Mat& result) {
  cv::Mat blurred;
  cv::GaussianBlur(difference.rowRange(begin, end), blurred, cv::Size(blurSize, blurSize), 0, 0,
                   cv::BORDER_DEFAULT);
  const cv::Mat rows = source.rowRange(begin, end);
  // In double: 100 - p of an extreme int percentage would overflow.
  const double mix = static_cast<double>(mixPercent);
  const cv::Mat mixed =
      (rows * (100.0 - mix) + (rows + 2.0 * blurred - cv::Scalar::all(255)) * mix) / 100.0;
  cv::Mat out = result.rowRange(begin, end);
  mixed.convertTo(out, CV_8U, 1.0, 0.0);
}

}  // namespace

cv::Mat SmoothSkin(const cv::Mat& image, int blurSize, int mixPercent, int midtoneLift,
                   Schedule schedule) {
  cv::Mat source;
  image.convertTo(source, CV_32F, 1.0, 0.0);
  cv::Mat smoothed = EdgePreservingSmooth(source, 30.0f, 0.4f, schedule);
  smoothed.convertTo(smoothed, CV_32F, 1.0, 0.0);
  const cv::Mat difference = (smoothed - source) + cv::Scalar::all(128);
  cv::Mat result(image.size(), CV_8UC3);
  // The value-by-value steps give each value alike in any stripe; a picture of one row or column
  // is blurred whole, since OpenCV narrows the kernel only for a whole picture of that shape.
  const bool bStripes = schedule == Schedule::Fast && image.rows > 1 && image.cols > 1;
  if (bStripes)
    ForRows(image.rows, schedule, Stripes::OfRows(16), [&](int begin, int end) {
      MixRows(source, difference, blurSize, mixPercent, begin, end, result);
    });
  else
    MixRows(source, difference, blurSize, mixPercent, 0, image.rows, result);
  return ColorBalance(midtoneLift, midtoneLift, midtoneLift, ToneMidtones, false, result, schedule);
}

}  // namespace quillmark

extern "C" {

void QM_CALL Dermabrasion(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, int blurSize, int mixPercent, int midtoneLift) {
  quillmark::RunFilter("Dermabrasion", src, dst, width, height, stride, [&](const cv::Mat& image) {
    QM_ASSERT(quillmark::KernelFits(blurSize, image), "Dermabrasion");
    return quillmark::SmoothSkin(image, blurSize, mixPercent, midtoneLift);
  });
}

}  // extern "C"
