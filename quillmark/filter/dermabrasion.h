// The skin smoothing and its edge-preserving smoothing. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// cv::edgePreservingFilter with the recursive filter on a three-channel picture (8-bit or float on
// the 0..255 scale): 8-bit B, G, R. The straight schedule calls OpenCV; the fast one works the
// same values on several threads.
cv::Mat EdgePreservingSmooth(const cv::Mat& source, float sigmaS, float sigmaR,
                             Schedule schedule = Schedule::Fast);

// The skin smoothing of an 8-bit B, G, R picture: blur size of the difference image, mix percent
// and midtone lift. Both schedules give the same bytes.
cv::Mat SmoothSkin(const cv::Mat& image, int blurSize, int mixPercent, int midtoneLift,
                   Schedule schedule = Schedule::Fast);

}  // namespace quillmark
