// For the tests that hold a routine's fast schedule to its straight one: small pictures of odd and
// even sizes with flat patches, gradients, edges and noise (small, so that the sanitizer builds
// stay quick), larger named pictures for filters with many stripes of rows, several worker
// threads, and the one exact comparison.
#pragma once

#include "PixelBuffers.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace quillmark::test {

// One pixel, a row, a column, odd sizes and a fast transform size.
inline const cv::Size kScheduleSizes[] = {{1, 1}, {7, 1}, {1, 9}, {23, 17}, {61, 37}, {64, 48}};

// An 8-bit B, G, R picture: a gradient, a flat rectangle, a disc and noise.
inline cv::Mat SchedulePicture(cv::Size size, int seed) {
  cv::Mat picture(size, CV_8UC3);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      picture.at<cv::Vec3b>(y, x) =
          cv::Vec3b(uchar(40 + 3 * x), uchar(200 - 2 * y), uchar((x * y + 5 * seed) % 256));
  cv::rectangle(picture, cv::Rect(size.width / 4, size.height / 4, size.width / 3, size.height / 3),
                cv::Scalar(30, 180, 90), cv::FILLED);
  cv::circle(picture, cv::Point(2 * size.width / 3, size.height / 2), size.height / 4,
             cv::Scalar(250, 250, 250), cv::FILLED);
  cv::Mat noise(size, CV_8UC3);
  cv::RNG rng(seed);
  rng.fill(noise, cv::RNG::UNIFORM, 0, 24);
  cv::add(picture, noise, picture);
  return picture;
}

// Equal size, type and bytes (so NaNs and signed zeros must match too).
inline ::testing::AssertionResult Identical(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != b.type())
    return ::testing::AssertionFailure() << "size or type differs";
  const size_t rowBytes = a.cols * a.elemSize();
  for (int y = 0; y < a.rows; ++y)
    if (std::memcmp(a.ptr(y), b.ptr(y), rowBytes) != 0)
      return ::testing::AssertionFailure() << "row " << y << " differs";
  return ::testing::AssertionSuccess();
}

struct NamedPicture {
  std::string Name;
  cv::Mat Bgr;  // 8-bit, three channels
};

// B, G, R pictures large enough for many stripes of rows with a remainder, noise with the extreme
// differences, and the smallest shapes.
inline std::vector<NamedPicture> SchedulePictures() {
  std::vector<NamedPicture> pictures;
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

// Runs a test with four worker threads, so that the fast schedules split even small pictures.
class ScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Previous = cv::getNumThreads();
    cv::setNumThreads(4);
  }
  void TearDown() override { cv::setNumThreads(Previous); }

 private:
  int Previous = 1;
};

}  // namespace quillmark::test
