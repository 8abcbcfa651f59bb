// The colour-dodge table, the table-driven blend and the 3 x 3 minimum of the sketch filters.
#include "base/Blend.h"

#include "base/Frame.h"

#include <algorithm>
#include <memory>

namespace quillmark {

void GenerateLookupTable(BlendTable& table, double opacity) {
  QM_ASSERT(opacity >= 0 && opacity <= 1.0, "GenerateLookupTable");
  GLT_ColorDodge(table, opacity);
}

void GLT_ColorDodge(BlendTable& table, double opacity) {
  QM_ASSERT(opacity >= 0 && opacity <= 1.0, "GLT_ColorDodge");
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const int dodge = b == 255 ? 255 : std::min(255, 255 * a / (255 - b));
      // Both terms lie in 0..255 for an opacity in 0..1, so the truncation stays a byte.
      table[a][b] = static_cast<unsigned char>(dodge * opacity + a * (1 - opacity));
    }
  }
}

cv::Mat BlendMode(const cv::Mat& srcBitmap, const cv::Mat& blendBitmap, int selector,
                  double opacity) {
  QM_ASSERT(srcBitmap.size() == blendBitmap.size(), "BlendMode");
  QM_ASSERT(opacity >= 0 && opacity <= 1.0, "BlendMode");
  const bool bThreeChannels = selector == 4;
  // Layers of another type than the selector says would be read past their rows.
  QM_ASSERT(blendBitmap.type() == CV_8UC1, "BlendMode");
  QM_ASSERT(srcBitmap.type() == (bThreeChannels ? CV_8UC3 : CV_8UC1), "BlendMode");

  // 64 KiB: on the heap, since callers' threads may have small stacks.
  const auto table = std::make_unique<BlendTable>();
  GenerateLookupTable(*table, opacity);

  cv::Mat out = cv::Mat::zeros(srcBitmap.rows, srcBitmap.cols, bThreeChannels ? CV_8UC3 : CV_8UC1);
  const size_t channels = bThreeChannels ? 3 : 1;
  for (int y = 0; y < srcBitmap.rows; ++y) {
    const unsigned char* base = srcBitmap.ptr<unsigned char>(y);
    const unsigned char* blend = blendBitmap.ptr<unsigned char>(y);
    unsigned char* row = out.ptr<unsigned char>(y);
    for (size_t x = 0; x < size_t(srcBitmap.cols); ++x) {
      const unsigned char blendValue = blend[x];
      for (size_t k = 0; k < channels; ++k) {
        const size_t at = x * channels + k;
        row[at] = (*table)[base[at]][blendValue];
      }
    }
  }
  return out;
}

cv::Mat MinFilter3x3(const cv::Mat& image) {
  // Another type would be read past its rows.
  QM_ASSERT(image.type() == CV_8UC1, "MinFilter3x3");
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
