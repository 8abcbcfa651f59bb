// The image-level work of FindEdge and HighPassSharpen, with the schedule to run it by. Internal
// to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// Dark edges on white of a B, G, R image: 255 less the absolute 3 x 3 Sobel derivatives in x and
// y of each channel, saturated.
cv::Mat FindEdgeImage(const cv::Mat& image, Schedule schedule);

// `count` overlay passes of the high-pass detail (Gaussian of `sigma`) onto a B, G, R image.
cv::Mat HighPassSharpenImage(const cv::Mat& image, float sigma, int count, Schedule schedule);

}  // namespace quillmark
