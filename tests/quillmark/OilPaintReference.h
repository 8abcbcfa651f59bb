// Oil-paint quantisation straight from its rule, for the oil-paint tests: gather the window's
// pixels by level, take the fullest level (the darkest of equals) and average its colours.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace quillmark::test {

// `bRound`: the mean to the nearest integer (halves to even, the default rounding mode);
// otherwise truncated.
inline cv::Mat ReferenceOilPaint(const cv::Mat& bgr, int radius, int levels, bool bRound) {
  radius = std::min(std::max(radius, 1), 8);
  levels = std::min(std::max(levels, 1), 255);
  cv::Mat grey;
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  cv::Mat out(bgr.size(), CV_8UC3);
  for (int y = 0; y < bgr.rows; ++y) {
    for (int x = 0; x < bgr.cols; ++x) {
      std::map<int, std::vector<cv::Vec3b>> byLevel;
      for (int wy = y - radius; wy <= y + radius; ++wy)
        for (int wx = x - radius; wx <= x + radius; ++wx)
          if (wy >= 0 && wy < bgr.rows && wx >= 0 && wx < bgr.cols)
            byLevel[grey.at<uchar>(wy, wx) * levels / 255].push_back(bgr.at<cv::Vec3b>(wy, wx));
      const std::vector<cv::Vec3b>* mode = nullptr;
      for (const auto& [level, pixels] : byLevel)
        if (!mode || pixels.size() > mode->size()) mode = &pixels;
      for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (const cv::Vec3b& p : *mode) sum += p[c];
        const double mean = sum / double(mode->size());
        out.at<cv::Vec3b>(y, x)[c] =
            static_cast<uchar>(bRound ? std::nearbyint(mean) : std::floor(mean));
      }
    }
  }
  return out;
}

}  // namespace quillmark::test
