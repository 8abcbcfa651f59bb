// The colour-dodge table, the table-driven blend and the 3 x 3 minimum of the sketch filters.
#include "base/Blend.h"

#include "base/Frame.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <memory>

namespace quillmark {

namespace {

// One row of the blend: each of the `Channels` bytes of a base pixel through the table row of its
// value, at the column of the pixel's blend value.
template <int Channels>
void BlendRow(const BlendTable& table, const unsigned char* base, const unsigned char* blend,
              unsigned char* out, size_t cols) {
  for (size_t x = 0; x < cols; ++x) {
    const unsigned char blendValue = blend[x];
    for (size_t k = 0; k < Channels; ++k) {
      const size_t at = x * Channels + k;
      out[at] = table[base[at]][blendValue];
    }
  }
}

}  // namespace

void GenerateLookupTable(BlendTable& table, double opacity, Schedule schedule) {
  QM_ASSERT(opacity >= 0 && opacity <= 1.0, "GenerateLookupTable");
  GLT_ColorDodge(table, opacity, schedule);
}

void GLT_ColorDodge(BlendTable& table, double opacity, Schedule schedule) {
  QM_ASSERT(opacity >= 0 && opacity <= 1.0, "GLT_ColorDodge");
  if (schedule == Schedule::Fast) {
    // From row a to row a + 1 the numerator 255 a grows by 255, so the quotient by 255 - b grows
    // by 255 / (255 - b) and the remainder by 255 % (255 - b), carrying one when the remainder
    // reaches the divisor: the same quotients without a division per entry. Column 255 holds
    // 255 throughout (divisor 1, no steps).
    std::array<int, 256> quotient{}, remainder{}, quotientStep{}, remainderStep{}, divisor{};
    for (int b = 0; b < 255; ++b) {
      divisor[b] = 255 - b;
      quotientStep[b] = 255 / divisor[b];
      remainderStep[b] = 255 % divisor[b];
    }
    quotient[255] = 255;
    divisor[255] = 1;
    for (int a = 0; a < 256; ++a) {
      const double baseTerm = a * (1 - opacity);
      for (int b = 0; b < 256; ++b) {
        const int dodge = std::min(255, quotient[b]);
        table[a][b] = static_cast<unsigned char>(dodge * opacity + baseTerm);
        quotient[b] += quotientStep[b];
        remainder[b] += remainderStep[b];
        const int carry = remainder[b] >= divisor[b] ? 1 : 0;
        quotient[b] += carry;
        remainder[b] -= carry * divisor[b];
      }
    }
    return;
  }
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const int dodge = b == 255 ? 255 : std::min(255, 255 * a / (255 - b));
      // Both terms lie in 0..255 for an opacity in 0..1, so the truncation stays a byte.
      table[a][b] = static_cast<unsigned char>(dodge * opacity + a * (1 - opacity));
    }
  }
}

cv::Mat BlendMode(const cv::Mat& srcBitmap, const cv::Mat& blendBitmap, int selector,
                  double opacity, Schedule schedule) {
  QM_ASSERT(srcBitmap.size() == blendBitmap.size(), "BlendMode");
  QM_ASSERT(opacity >= 0 && opacity <= 1.0, "BlendMode");
  const bool bThreeChannels = selector == 4;
  // Layers of another type than the selector says would be read past their rows.
  QM_ASSERT(blendBitmap.type() == CV_8UC1, "BlendMode");
  QM_ASSERT(srcBitmap.type() == (bThreeChannels ? CV_8UC3 : CV_8UC1), "BlendMode");

  // 64 KiB: on the heap, since callers' threads may have small stacks.
  const auto table = std::make_unique<BlendTable>();
  GenerateLookupTable(*table, opacity, schedule);

  // Every byte is written below, so the matrix needs no clearing first.
  cv::Mat out(srcBitmap.rows, srcBitmap.cols, bThreeChannels ? CV_8UC3 : CV_8UC1);
  const size_t cols = static_cast<size_t>(srcBitmap.cols);
  const double rowBytes = double(cols) * (bThreeChannels ? 7 : 3);
  ForRows(srcBitmap.rows, schedule, Stripes::OfBytes(rowBytes), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const unsigned char* base = srcBitmap.ptr<unsigned char>(y);
      const unsigned char* blend = blendBitmap.ptr<unsigned char>(y);
      unsigned char* row = out.ptr<unsigned char>(y);
      if (bThreeChannels)
        BlendRow<3>(*table, base, blend, row, cols);
      else
        BlendRow<1>(*table, base, blend, row, cols);
    }
  });
  return out;
}

cv::Mat MinFilter3x3(const cv::Mat& image, Schedule schedule) {
  // Another type would be read past its rows.
  QM_ASSERT(image.type() == CV_8UC1, "MinFilter3x3");
  if (schedule == Schedule::Fast) {
    // The erosion's default border value is the largest byte, which never wins a minimum: the
    // same as clipping the window to the image.
    cv::Mat out;
    cv::erode(image, out, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
              cv::morphologyDefaultBorderValue());
    return out;
  }
  cv::Mat out = cv::Mat::zeros(image.rows, image.cols, CV_8UC1);
  for (int y = 0; y < image.rows; ++y) {
    const int top = std::max(y - 1, 0);
    const int bottom = std::min(y + 1, image.rows - 1);
    unsigned char* row = out.ptr<unsigned char>(y);
    for (int x = 0; x < image.cols; ++x) {
      const int left = std::max(x - 1, 0);
      const int right = std::min(x + 1, image.cols - 1);
      unsigned char least = 255;
      for (int wy = top; wy <= bottom; ++wy) {
        const unsigned char* in = image.ptr<unsigned char>(wy);
        for (int wx = left; wx <= right; ++wx) least = std::min(least, in[wx]);
      }
      row[x] = least;
    }
  }
  return out;
}

}  // namespace quillmark
