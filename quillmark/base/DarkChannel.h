// The dark channel of a picture, the airlight found from its brightest dark-channel pixels, and
// the inversion of the haze model I = J t + A (1 - t). Shared by the dehazing filters. Internal to
// the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// The smallest value of an 8-bit one-channel image over the square of side 2 radius + 1 around
// each pixel, the square clipped to the image (it always holds the pixel itself). radius >= 0.
cv::Mat WindowMinimum(const cv::Mat& plane, int radius);

// The dark channel of a three-channel image of 8-bit or 32-bit float depth: the window minimum of
// the per-pixel minimum of B, G and R. A float image is taken on the 0..1 scale (rounded to
// 1/255 steps, values above 1 count as 1). Returns one channel of the image's depth. The fast
// schedule takes the channel minimum in stripes of rows.
cv::Mat GetDarkChannel(const cv::Mat& image, int radius, Schedule schedule = Schedule::Fast);

// The airlight of an 8-bit B, G, R image on its 0..255 scale: the mean colour of the
// max(1, floor(0.001 N)) pixels with the brightest dark channel of that radius.
// The fast schedule finds the same pixels, in the same order, sorting dark-channel values packed
// with their pixel's index.
cv::Vec3f DarkChannelAirlight(const cv::Mat& image, int radius, Schedule schedule = Schedule::Fast);

// The scene colour J = (I - A) / max(|t|, floor)^exponent + A of an 8-bit B, G, R image for the
// one-channel float transmission t, rounded and saturated to 8 bits. Both schedules give the same
// bytes; the fast one makes one pass per pixel over stripes of rows.
cv::Mat RecoverRadiance(const cv::Mat& image, const cv::Mat& transmission,
                        const cv::Vec3f& airlight, float exponent, double floor,
                        Schedule schedule = Schedule::Fast);

}  // namespace quillmark
