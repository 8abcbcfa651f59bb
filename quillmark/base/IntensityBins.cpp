// Oil-paint quantisation by intensity bins, one histogram per output pixel.
#include "base/IntensityBins.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace quillmark {

cv::Mat QuantizeIntensityBins(const cv::Mat& image, int radius, int levels, BinMean mean) {
  radius = std::clamp(radius, 1, 8);
  levels = std::clamp(levels, 1, 255);

  cv::Mat grey;
  cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
  cv::Mat result = cv::Mat::zeros(image.size(), image.type());

  // One count and three channel sums per bin, made once and cleared for every output pixel.
  const size_t bins = static_cast<size_t>(levels) + 1;
  std::vector<int> count(bins), sumB(bins), sumG(bins), sumR(bins);

  const int rows = image.rows;
  const int cols = image.cols;
  for (int y = 0; y < rows; ++y) {
    const int top = std::max(0, y - radius);
    const int bottom = std::min(rows - 1, y + radius);
    cv::Vec3b* out = result.ptr<cv::Vec3b>(y);
    for (int x = 0; x < cols; ++x) {
      const int left = std::max(0, x - radius);
      const int right = std::min(cols - 1, x + radius);
      std::fill(count.begin(), count.end(), 0);
      std::fill(sumB.begin(), sumB.end(), 0);
      std::fill(sumG.begin(), sumG.end(), 0);
      std::fill(sumR.begin(), sumR.end(), 0);

      for (int wy = top; wy <= bottom; ++wy) {
        const uchar* g = grey.ptr<uchar>(wy);
        const cv::Vec3b* p = image.ptr<cv::Vec3b>(wy);
        for (int wx = left; wx <= right; ++wx) {
          const size_t bin = static_cast<size_t>(g[wx] * levels / 255);
          ++count[bin];
          sumB[bin] += p[wx][0];
          sumG[bin] += p[wx][1];
          sumR[bin] += p[wx][2];
        }
      }

      size_t best = 0;
      for (size_t bin = 1; bin < bins; ++bin)
        if (count[bin] > count[best]) best = bin;

      const int n = count[best];
      if (mean == BinMean::Round) {
        out[x] = cv::Vec3b(cv::saturate_cast<uchar>(double(sumB[best]) / n),
                           cv::saturate_cast<uchar>(double(sumG[best]) / n),
                           cv::saturate_cast<uchar>(double(sumR[best]) / n));
      } else {
        out[x] = cv::Vec3b(cv::saturate_cast<uchar>(sumB[best] / n),
                           cv::saturate_cast<uchar>(sumG[best] / n),
                           cv::saturate_cast<uchar>(sumR[best] / n));
      }
    }
  }
  return result;
}

}  // namespace quillmark
