// Oil-paint quantisation by intensity bins: the straight version builds one histogram per output
// pixel; the fast one slides a histogram along each row (adding the entering column, removing the
// leaving one) and runs stripes of rows on several threads. Both count the same pixels in the same
// bins and take the same mode, so the results are identical.
#include "base/IntensityBins.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace quillmark {
namespace {

// One count and three channel sums per bin.
struct BinTables {
  std::vector<int> Count, SumB, SumG, SumR;
  explicit BinTables(size_t bins) : Count(bins), SumB(bins), SumG(bins), SumR(bins) {}

  void Clear() {
    std::fill(Count.begin(), Count.end(), 0);
    std::fill(SumB.begin(), SumB.end(), 0);
    std::fill(SumG.begin(), SumG.end(), 0);
    std::fill(SumR.begin(), SumR.end(), 0);
  }

  // Adds (sign 1) or removes (sign -1) one pixel of the bin.
  void Add(size_t bin, const cv::Vec3b& p, int sign) {
    Count[bin] += sign;
    SumB[bin] += sign * p[0];
    SumG[bin] += sign * p[1];
    SumR[bin] += sign * p[2];
  }

  // The mean colour of the first bin of the greatest count.
  cv::Vec3b ModeMean(BinMean mean) const {
    size_t best = 0;
    for (size_t bin = 1; bin < Count.size(); ++bin)
      if (Count[bin] > Count[best]) best = bin;
    const int n = Count[best];
    if (mean == BinMean::Round)
      return cv::Vec3b(cv::saturate_cast<uchar>(double(SumB[best]) / n),
                       cv::saturate_cast<uchar>(double(SumG[best]) / n),
                       cv::saturate_cast<uchar>(double(SumR[best]) / n));
    return cv::Vec3b(cv::saturate_cast<uchar>(SumB[best] / n),
                     cv::saturate_cast<uchar>(SumG[best] / n),
                     cv::saturate_cast<uchar>(SumR[best] / n));
  }
};

void QuantizeStraight(const cv::Mat& image, const cv::Mat& grey, int radius, int levels,
                      BinMean mean, cv::Mat& result) {
  // Made once and cleared for every output pixel.
  BinTables tables(static_cast<size_t>(levels) + 1);
  const int rows = image.rows;
  const int cols = image.cols;
  for (int y = 0; y < rows; ++y) {
    const int top = std::max(0, y - radius);
    const int bottom = std::min(rows - 1, y + radius);
    cv::Vec3b* out = result.ptr<cv::Vec3b>(y);
    for (int x = 0; x < cols; ++x) {
      const int left = std::max(0, x - radius);
      const int right = std::min(cols - 1, x + radius);
      tables.Clear();
      for (int wy = top; wy <= bottom; ++wy) {
        const uchar* g = grey.ptr<uchar>(wy);
        const cv::Vec3b* p = image.ptr<cv::Vec3b>(wy);
        for (int wx = left; wx <= right; ++wx)
          tables.Add(static_cast<size_t>(g[wx] * levels / 255), p[wx], 1);
      }
      out[x] = tables.ModeMean(mean);
    }
  }
}

// Rows [begin, end) of the fast version; `bins` holds every pixel's bin.
void QuantizeSliding(const cv::Mat& image, const cv::Mat& bins, int radius, int levels,
                     BinMean mean, int begin, int end, cv::Mat& result) {
  BinTables tables(static_cast<size_t>(levels) + 1);
  const int rows = image.rows;
  const int cols = image.cols;
  for (int y = begin; y < end; ++y) {
    const int top = std::max(0, y - radius);
    const int bottom = std::min(rows - 1, y + radius);
    // Adds or removes column x of the window's rows.
    const auto column = [&](int x, int sign) {
      for (int wy = top; wy <= bottom; ++wy)
        tables.Add(bins.ptr<uchar>(wy)[x], image.ptr<cv::Vec3b>(wy)[x], sign);
    };
    tables.Clear();
    for (int x = 0; x < std::min(cols, radius); ++x) column(x, 1);
    cv::Vec3b* out = result.ptr<cv::Vec3b>(y);
    for (int x = 0; x < cols; ++x) {
      if (x + radius < cols) column(x + radius, 1);
      if (x - radius - 1 >= 0) column(x - radius - 1, -1);
      out[x] = tables.ModeMean(mean);
    }
  }
}

}  // namespace

cv::Mat QuantizeIntensityBins(const cv::Mat& image, int radius, int levels, BinMean mean,
                              Schedule schedule) {
  radius = std::clamp(radius, 1, 8);
  levels = std::clamp(levels, 1, 255);

  cv::Mat grey;
  cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
  cv::Mat result = cv::Mat::zeros(image.size(), image.type());
  if (schedule == Schedule::Straight) {
    QuantizeStraight(image, grey, radius, levels, mean, result);
    return result;
  }

  // Every pixel's bin, worked out once instead of once per window holding it.
  uchar binOf[256];
  for (int g = 0; g < 256; ++g) binOf[g] = static_cast<uchar>(g * levels / 255);
  cv::Mat bins;
  cv::LUT(grey, cv::Mat(1, 256, CV_8U, binOf), bins);
  ForRows(image.rows, schedule, [&](int begin, int end) {
    QuantizeSliding(image, bins, radius, levels, mean, begin, end, result);
  });
  return result;
}

}  // namespace quillmark
