// The intensity-bin quantisation of the oil-paint filters: every pixel takes the mean colour of
// the most frequent intensity level in its square window. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// How the mode bin's channel sums become a colour.
enum class BinMean {
  Round,     // nearest integer, halves to the even neighbour
  Truncate,  // toward zero
};

// The quantised picture of an 8-bit B, G, R `image` (not empty): radius brought into 1..8,
// levels into 1..255; window of side 2 radius + 1 clipped to the picture; a window pixel of grey
// g falls into bin g * levels / 255; the first bin of the greatest count wins. Returns a new
// 8-bit B, G, R matrix of the image's size; the image is only read.
cv::Mat QuantizeIntensityBins(const cv::Mat& image, int radius, int levels, BinMean mean,
                              Schedule schedule = Schedule::Fast);

}  // namespace quillmark
