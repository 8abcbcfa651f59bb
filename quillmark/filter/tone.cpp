// Histogram tone corrections: the clipping points of cumulative histograms stretched to black and
// white, one mapping for all channels (AutoContrast) or one per channel (AutoLevel).
#include "filter/tone.h"

#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quillmark {
namespace {

// Bin k += bin k - 1: the histogram becomes cumulative, bin k counting the values k or less.
void Accumulate(cv::Mat& hist) {
  float* bins = hist.ptr<float>();
  for (int k = 1; k < 256; ++k) bins[k] += bins[k - 1];
}

// The cumulative histogram of one 8-bit channel: bin k counts the values k or less.
cv::Mat CumulativeHistogram(const cv::Mat& channel) {
  const int channels[] = {0};
  const int histSize[] = {256};
  const float range[] = {0, 256};
  const float* ranges[] = {range};
  cv::Mat hist;
  cv::calcHist(&channel, 1, channels, cv::Mat(), hist, 1, histSize, ranges, true, false);
  Accumulate(hist);
  return hist;
}

// The cumulative histograms of the three channels of a B, G, R image. Straight splits the
// channels and takes each one's histogram with cv::calcHist; Fast counts all three in one pass
// over the pixels, rows in parallel. Both count in integers and convert each count to a float,
// as cv::calcHist does, so the bins agree exactly.
std::array<cv::Mat, 3> CumulativeHistograms(const cv::Mat& image, Schedule schedule) {
  std::array<cv::Mat, 3> hists;
  if (schedule == Schedule::Straight) {
    std::vector<cv::Mat> channels;
    cv::split(image, channels);
    for (int c = 0; c < 3; ++c) hists[c] = CumulativeHistogram(channels[c]);
    return hists;
  }
  using Counts = std::array<std::array<int64_t, 256>, 3>;
  Counts total{};
  std::mutex totalLock;
  const size_t cols = static_cast<size_t>(image.cols);
  const Stripes stripes = Stripes::OfBytes(double(cols) * 3);
  ForRows(image.rows, schedule, stripes, [&](int begin, int end) {
    Counts counts{};
    for (int y = begin; y < end; ++y) {
      const unsigned char* pixel = image.ptr<unsigned char>(y);
      for (size_t x = 0; x < cols; ++x, pixel += 3) {
        ++counts[0][pixel[0]];
        ++counts[1][pixel[1]];
        ++counts[2][pixel[2]];
      }
    }
    const std::lock_guard<std::mutex> guard(totalLock);
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 256; ++k) total[c][k] += counts[c][k];
  });
  for (int c = 0; c < 3; ++c) {
    hists[c].create(256, 1, CV_32F);
    float* bins = hists[c].ptr<float>();
    for (int k = 0; k < 256; ++k) bins[k] = static_cast<float>(total[c][k]);
    Accumulate(hists[c]);
  }
  return hists;
}

// The first bin whose cumulative count reaches `threshold`, or -1.
int Find(const cv::Mat& hist, float threshold) {
  if (hist.rows != 256) RaiseAssert("hist.rows==256", "Find", __FILE__, __LINE__);
  const float* bins = hist.ptr<float>();
  for (int i = 0; i < 256; ++i)
    if (threshold <= bins[i]) return i;
  return -1;
}

// Values below `low` become 0, above `high` 255, and the ramp between them is stretched to 0..255.
cv::Mat BuildLevelsTable(float low, float high) {
  cv::Mat table(256, 1, CV_8UC1);
  for (int i = 0; i < 256; ++i) {
    const float v = static_cast<float>(i);
    unsigned char entry;
    if (v < low)
      entry = 0;
    else if (v > high)
      entry = 255;
    else if (high == low)
      entry = 0;  // the ramp of a single level is 0 / 0: kept as 0 without a NaN conversion
    else
      entry = cv::saturate_cast<unsigned char>(((v - low) / (high - low)) * 255.0f);
    table.at<unsigned char>(i) = entry;
  }
  return table;
}

// The clip fraction in single precision. A NaN has no clipping points and is refused; a finite
// value beyond the float range is held at the largest float (clipping as infinity does) rather
// than converted out of range.
float ClipFraction(double clip, const char* func) {
  QM_ASSERT(!std::isnan(clip), func);
  return static_cast<float>(std::clamp(clip, -double(FLT_MAX), double(FLT_MAX)));
}

struct Thresholds {
  float Low, High;
};

Thresholds ClipThresholds(const cv::Mat& image, float clip) {
  const float pixels = static_cast<float>(static_cast<double>(image.rows) * image.cols);
  return {pixels * clip, (1 - clip) * pixels};
}

}  // namespace

cv::Mat AutoContrastImage(const cv::Mat& image, float clip, Schedule schedule) {
  const Thresholds thresholds = ClipThresholds(image, clip);
  int low = 255;
  int high = 0;
  for (const cv::Mat& hist : CumulativeHistograms(image, schedule)) {
    low = std::min(low, Find(hist, thresholds.Low));
    high = std::max(high, Find(hist, thresholds.High));
  }
  const cv::Mat table = BuildLevelsTable(static_cast<float>(low), static_cast<float>(high));
  cv::Mat result;
  cv::LUT(image, table, result);
  return result;
}

cv::Mat AutoLevelImage(const cv::Mat& image, float clip, Schedule schedule) {
  const Thresholds thresholds = ClipThresholds(image, clip);
  const std::array<cv::Mat, 3> hists = CumulativeHistograms(image, schedule);
  std::array<cv::Mat, 3> tables;
  for (int c = 0; c < 3; ++c) {
    const int low = Find(hists[c], thresholds.Low);
    const int high = Find(hists[c], thresholds.High);
    tables[c] = BuildLevelsTable(static_cast<float>(low), static_cast<float>(high));
  }
  cv::Mat result;
  if (schedule == Schedule::Fast) {
    // A three-channel table maps each channel through its own entries: the same bytes as
    // mapping the split channels one by one and merging them, in one pass.
    cv::Mat table;
    cv::merge(tables.data(), tables.size(), table);
    cv::LUT(image, table, result);
    return result;
  }
  std::vector<cv::Mat> channels;
  cv::split(image, channels);
  std::vector<cv::Mat> mapped;
  for (int c = 0; c < 3; ++c) {
    cv::Mat out = cv::Mat::zeros(image.size(), CV_8UC1);
    cv::LUT(channels[c], tables[c], out);
    mapped.push_back(out);
  }
  cv::merge(mapped, result);
  return result;
}

}  // namespace quillmark

extern "C" {

void QM_CALL AutoLevel(const unsigned char* src, unsigned char* dst, int width, int height,
                       int stride, double clip) {
  quillmark::RunFilter("AutoLevel", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::AutoLevelImage(image, quillmark::ClipFraction(clip, "AutoLevel"),
                                     quillmark::Schedule::Fast);
  });
}

void QM_CALL AutoContrast(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, double clip) {
  quillmark::RunFilter("AutoContrast", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::AutoContrastImage(image, quillmark::ClipFraction(clip, "AutoContrast"),
                                        quillmark::Schedule::Fast);
  });
}

}  // extern "C"
