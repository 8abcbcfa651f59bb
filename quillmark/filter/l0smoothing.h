// L0 gradient minimisation, the image-level routine of the L0 smoothing filter. Internal to the
// library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// The L0-smoothed picture of an 8-bit one- or three-channel image: lambda weighs the smoothing,
// beta grows from 2 lambda by kappa each iteration up to 100000. Refuses (-215) a lambda or kappa
// with which beta would not grow there within 1000 iterations. Returns the 8-bit picture.
cv::Mat L0GradientMinimize(const cv::Mat& image, float lambda, float kappa);

// The solution before its 8-bit rounding: 64-bit float in 0..1, the image's channels. Both
// schedules give the same values: the fast one keeps the channels apart, so that their transforms
// run side by side, and makes its buffers once.
cv::Mat L0Solve(const cv::Mat& image, float lambda, float kappa, Schedule schedule);

}  // namespace quillmark
