// The coherence-enhancing shock filter and the grading built on it. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// `iterations` passes over an 8-bit B, G, R picture (none for 0 or fewer), each mixing in the
// shocked picture by `blend` (finite; refused with -215 naming `func` otherwise). The fast
// schedule makes each pass's filterings side by side and its pixel loop in stripes of rows, with
// the same result.
cv::Mat CoherenceShockFilter(const cv::Mat& image, int sobelSize, int blockSize, float blend,
                             int iterations, const char* func, Schedule schedule = Schedule::Fast);

// Four passes of the shock filter (aperture and block 11, blend 0.5), then warm highlights,
// greener shadows and warm midtones by colour balances that keep each pixel's lightness.
cv::Mat GradeLikeGta5(const cv::Mat& image, Schedule schedule = Schedule::Fast);

}  // namespace quillmark
