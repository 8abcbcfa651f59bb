// The refinement and tone steps of the dark-channel dehazing. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// The transmission 1 - 0.95 d of an 8-bit B, G, R picture, d the dark channel of the picture
// divided by the airlight (0..255 per channel; a channel of 0 counts as wholly airlight) on the
// 0..1 scale in steps of 1/255. Both schedules give the same values; the fast one looks the
// per-value steps up.
cv::Mat DarkChannelTransmission(const cv::Mat& hazy, const cv::Vec3f& airlight, int radius,
                                Schedule schedule = Schedule::Fast);

// The guided filter of a one-channel float transmission by the 8-bit grey guide over windows of
// side 2 radius + 1 (mirrored borders), worked in double; a window whose guide is flat gets slope
// 0. Returns one float channel. Both schedules give the same values.
cv::Mat RefineByGuidedFilter(const cv::Mat& transmission, const cv::Mat& guide, int radius,
                             double eps, Schedule schedule = Schedule::Fast);

// x + (v / 100) x (1 - x) on the 0..1 scale of an 8-bit (or float) image: lifts (v > 0) or
// lowers (v < 0) the midtones. Both schedules give the same values; the fast one looks 8-bit
// values up in the straight curve of every byte value.
cv::Mat BrightnessCurve(const cv::Mat& image, float brighten, Schedule schedule = Schedule::Fast);

}  // namespace quillmark
