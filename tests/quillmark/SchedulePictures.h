// The B, G, R pictures on which a filter's fast schedule must give the bytes of its straight one:
// large enough for many stripes of rows with a remainder, noise with the extreme differences, and
// the smallest shapes.
#pragma once

#include "PixelBuffers.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace quillmark::test {

struct SchedulePicture {
  std::string Name;
  cv::Mat Bgr;  // 8-bit, three channels
};

inline std::vector<SchedulePicture> SchedulePictures() {
  std::vector<SchedulePicture> pictures;
  const PixelBuffer scene = MakePicture(640, 480, 3, 640 * 3, 21);
  pictures.push_back(
      {"scene 640x480",
       cv::Mat(480, 640, CV_8UC3, const_cast<unsigned char*>(scene.Data())).clone()});
  cv::Mat noise(477, 643, CV_8UC3);
  cv::RNG(22).fill(noise, cv::RNG::UNIFORM, 0, 256);
  pictures.push_back({"noise 643x477", noise});
  for (const cv::Size size : {cv::Size(1, 1), cv::Size(1, 7), cv::Size(9, 1), cv::Size(5, 3)}) {
    cv::Mat small(size, CV_8UC3);
    cv::RNG(size.area()).fill(small, cv::RNG::UNIFORM, 0, 256);
    pictures.push_back({std::to_string(size.width) + "x" + std::to_string(size.height), small});
  }
  return pictures;
}

// True when two matrices have the same size, type and bytes.
inline bool SameBytes(const cv::Mat& a, const cv::Mat& b) {
  return a.size() == b.size() && a.type() == b.type() &&
         (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0.0);
}

}  // namespace quillmark::test
