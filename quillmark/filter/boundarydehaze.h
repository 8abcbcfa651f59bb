// The boundary map of the boundary-constraint dehazing. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// The lower bound of the transmission of every pixel of an 8-bit B, G, R picture that keeps its
// scene colour between the boundary colours c0 and c1 for the airlight, at most 1, closed by a
// 3 x 3 square. One float channel. Both schedules give the same values; the fast one looks each
// channel's bound up.
cv::Mat BoundaryMap(const cv::Mat& hazy, const cv::Vec3f& airlight, float c0, float c1,
                    Schedule schedule = Schedule::Fast);

}  // namespace quillmark
