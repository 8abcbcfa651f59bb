// Colour-dodge blending through a 256 x 256 lookup table, and the clipped 3 x 3 local minimum that
// the sketch filters dodge with. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

#include <array>

namespace quillmark {

// A blend table: entry [base][blend] is the blended byte.
using BlendTable = std::array<std::array<unsigned char, 256>, 256>;

// Fills `table` for colour dodge at `opacity` (0 to 1, else -215).
void GenerateLookupTable(BlendTable& table, double opacity, Schedule schedule = Schedule::Fast);

// Colour dodge at `opacity` (0 to 1, else -215): entry [a][b] = trunc(D * opacity + a *
// (1 - opacity)) with D = min(255, 255 a / (255 - b)) in integers, and D = 255 for b = 255.
// Fast forms the quotients without dividing.
void GLT_ColorDodge(BlendTable& table, double opacity, Schedule schedule = Schedule::Fast);

// Colour dodge of `blendBitmap` (8-bit, one channel) onto `srcBitmap` at `opacity` (0 to 1)
// through a table built for this call. `selector` 4: `srcBitmap` has three channels, each dodged
// with the same blend value; any other selector: `srcBitmap` has one channel. Returns a new matrix
// of the base's size and channel count. Sizes that differ or an opacity outside 0 to 1 raise
// -215. Fast blends rows in parallel.
cv::Mat BlendMode(const cv::Mat& srcBitmap, const cv::Mat& blendBitmap, int selector,
                  double opacity, Schedule schedule = Schedule::Fast);

// The minimum of an 8-bit one-channel image over the 3 x 3 window around each pixel, the window
// clipped to the image. Returns a new matrix of the same size. Fast is OpenCV's erosion.
cv::Mat MinFilter3x3(const cv::Mat& image, Schedule schedule = Schedule::Fast);

}  // namespace quillmark
