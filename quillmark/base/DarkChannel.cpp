// Dark channel, dark-channel airlight and radiance recovery.
#include "base/DarkChannel.h"

#include "base/Frame.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <vector>

namespace quillmark {

cv::Mat WindowMinimum(const cv::Mat& plane, int radius) {
  QM_ASSERT(plane.type() == CV_8UC1, "WindowMinimum");
  QM_ASSERT(radius >= 0, "WindowMinimum");
  // A window reaching past both ends of a row (column) already holds all of it; a wider one
  // changes nothing, and keeping the width this small keeps 2 r + 1 in range.
  const int radiusX = std::min(radius, plane.cols);
  const int radiusY = std::min(radius, plane.rows);
  // The square's minimum is the minimum over its rows of the minima along them. Outside the
  // picture the border is the largest value, so it never wins: the window is clipped.
  cv::Mat rows;
  cv::erode(plane, rows, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * radiusX + 1, 1)),
            cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
  cv::Mat result;
  cv::erode(rows, result, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, 2 * radiusY + 1)),
            cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
  return result;
}

cv::Mat GetDarkChannel(const cv::Mat& image, int radius, Schedule schedule) {
  if (image.depth() != CV_8U && image.depth() != CV_32F)
    RaiseAssert("HazeImg.depth() == CV_8U||HazeImg.depth() == CV_32F", "GetDarkChannel", __FILE__,
                __LINE__);
  // Three bytes (floats) are read a pixel.
  QM_ASSERT(image.channels() == 3, "GetDarkChannel");
  if (image.depth() == CV_32F) {
    cv::Mat bytes;
    image.convertTo(bytes, CV_8U, 255.0, 0);
    cv::Mat dark;
    GetDarkChannel(bytes, radius, schedule).convertTo(dark, CV_32F, 0.00392156862745098, 0);
    return dark;
  }
  cv::Mat least = cv::Mat::zeros(image.rows, image.cols, CV_8UC1);
  ForRows(image.rows, schedule, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const unsigned char* in = image.ptr<unsigned char>(y);
      unsigned char* out = least.ptr<unsigned char>(y);
      for (int x = 0; x < image.cols; ++x, in += 3) out[x] = std::min({in[0], in[1], in[2]});
    }
  });
  return WindowMinimum(least, radius);
}

namespace {

// The pixel indices of the values of an 8-bit column ordered as cv::sortIdx orders them (ascending,
// by std::sort comparing the values alone): the same sort over each value packed above its index
// makes the same comparisons and moves, so ties end in the same order, without an indirection
// per comparison.
template <class Packed>
std::vector<int> SortIndicesPacked(const unsigned char* values, int count) {
  constexpr int kShift = int(sizeof(Packed)) * 8 - 8;
  std::vector<Packed> packed(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) packed[size_t(j)] = (Packed(values[j]) << kShift) | Packed(j);
  std::sort(packed.begin(), packed.end(),
            [](Packed a, Packed b) { return (a >> kShift) < (b >> kShift); });
  std::vector<int> order(static_cast<size_t>(count));
  const Packed indexMask = (Packed(1) << kShift) - 1;
  for (int j = 0; j < count; ++j) order[size_t(j)] = int(packed[size_t(j)] & indexMask);
  return order;
}

}  // namespace

cv::Vec3f DarkChannelAirlight(const cv::Mat& image, int radius, Schedule schedule) {
  QM_ASSERT(image.type() == CV_8UC3, "DarkChannelAirlight");
  // The pixels are counted and indexed in int.
  QM_ASSERT(image.total() <= static_cast<size_t>(INT_MAX), "DarkChannelAirlight");
  // Flattening needs the pixel rows back to back: a picture with padded rows is copied first
  // rather than refused.
  const cv::Mat picture = image.isContinuous() ? image : image.clone();
  const cv::Mat dark = GetDarkChannel(picture, radius, schedule);
  const int count = static_cast<int>(picture.total());
  const double brightest = std::floor(0.001 * count);
  const int taken = brightest < 1 ? 1 : static_cast<int>(brightest);

  std::vector<int> order;
  if (schedule == Schedule::Straight) {
    cv::Mat sorted;
    cv::sortIdx(dark.reshape(0, count), sorted, cv::SORT_EVERY_COLUMN | cv::SORT_ASCENDING);
    order.assign(sorted.ptr<int>(), sorted.ptr<int>() + count);
  } else {
    const cv::Mat values = dark.isContinuous() ? dark : dark.clone();
    order = count <= (1 << 24) ? SortIndicesPacked<uint32_t>(values.ptr<unsigned char>(), count)
                               : SortIndicesPacked<uint64_t>(values.ptr<unsigned char>(), count);
  }
  // Only the chosen pixels are converted to float, each as the whole picture's conversion would.
  const cv::Mat colours = picture.reshape(0, count);
  cv::Mat sum = cv::Mat::zeros(1, 1, CV_32FC3);
  for (int i = 0; i < taken; ++i)
    sum.at<cv::Vec3f>(0, 0) += cv::Vec3f(colours.at<cv::Vec3b>(order[size_t(count - taken + i)], 0));
  const cv::Mat mean = sum / static_cast<double>(taken);
  return mean.at<cv::Vec3f>(0, 0);
}

namespace {

cv::Mat RecoverStraight(const cv::Mat& image, const cv::Mat& transmission,
                        const cv::Vec3f& airlight, float exponent, double floor) {
  cv::Mat pixels;
  image.convertTo(pixels, CV_32F, 1, 0);
  std::vector<cv::Mat> planes;
  cv::split(pixels, planes);

  cv::Mat t = transmission.clone();
  t = cv::max(cv::abs(t), floor);
  cv::pow(t, static_cast<double>(exponent), t);
  // A power that underflows to 0 gives a quotient of 0 (J = A), as the division this filter was
  // written against did, instead of the NaN of 0 / 0 that would reach the 8-bit conversion.
  const cv::Mat zero = t == 0;
  for (int c = 0; c < 3; ++c) {
    cv::Mat quotient;
    cv::divide(planes[c] - airlight[c], t, quotient);
    quotient.setTo(0, zero);
    planes[c] = quotient + airlight[c];
  }
  cv::Mat merged;
  cv::merge(planes, merged);
  // Kept within 0..255 first: a value past the int range (a tiny transmission raised to a power)
  // would convert to 0 instead of saturating.
  merged = cv::min(cv::max(merged, 0.0), 255.0);
  cv::Mat result;
  merged.convertTo(result, CV_8U, 1.0, 0);
  return result;
}

// The same single-precision steps per pixel in one pass over stripes of rows; only the power runs
// over the whole map as in the straight version.
cv::Mat RecoverFast(const cv::Mat& image, const cv::Mat& transmission, const cv::Vec3f& airlight,
                    float exponent, double floor) {
  const float least = static_cast<float>(floor);
  cv::Mat t(transmission.size(), CV_32FC1);
  ForRows(t.rows, Schedule::Fast, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const float* in = transmission.ptr<float>(y);
      float* out = t.ptr<float>(y);
      for (int x = 0; x < t.cols; ++x) out[x] = std::max(std::fabs(in[x]), least);
    }
  });
  cv::pow(t, static_cast<double>(exponent), t);
  cv::Mat result(image.size(), CV_8UC3);
  ForRows(t.rows, Schedule::Fast, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const unsigned char* in = image.ptr<unsigned char>(y);
      const float* power = t.ptr<float>(y);
      unsigned char* out = result.ptr<unsigned char>(y);
      for (int x = 0; x < t.cols; ++x) {
        for (int c = 0; c < 3; ++c) {
          // As there: the quotient of an underflowed power is 0, and the value is kept within
          // 0..255 before its rounding.
          const float difference = static_cast<float>(in[3 * x + c]) - airlight[c];
          const float quotient = power[x] == 0.0f ? 0.0f : difference / power[x];
          const float value = std::min(std::max(quotient + airlight[c], 0.0f), 255.0f);
          out[3 * x + c] = cv::saturate_cast<unsigned char>(value);
        }
      }
    }
  });
  return result;
}

}  // namespace

cv::Mat RecoverRadiance(const cv::Mat& image, const cv::Mat& transmission,
                        const cv::Vec3f& airlight, float exponent, double floor,
                        Schedule schedule) {
  QM_ASSERT(image.type() == CV_8UC3, "RecoverRadiance");
  QM_ASSERT(transmission.type() == CV_32FC1 && transmission.size() == image.size(),
            "RecoverRadiance");
  return schedule == Schedule::Straight
             ? RecoverStraight(image, transmission, airlight, exponent, floor)
             : RecoverFast(image, transmission, airlight, exponent, floor);
}

}  // namespace quillmark
