// The image-level work of AutoLevel and AutoContrast, with the schedule to run it by. Internal to
// the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// Each channel of a B, G, R image stretched between its own clipping points: the fraction `clip`
// of the pixels at each end of its cumulative histogram.
cv::Mat AutoLevelImage(const cv::Mat& image, float clip, Schedule schedule);

// All channels stretched by one mapping, between the lowest and the highest clipping point of the
// three channels.
cv::Mat AutoContrastImage(const cv::Mat& image, float clip, Schedule schedule);

}  // namespace quillmark
