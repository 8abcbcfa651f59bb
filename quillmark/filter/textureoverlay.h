// The image-level workers of the texture overlays. Each reads its texture picture from the working
// folder, refuses (-215) a strength that is not finite or a missing texture, and returns a new
// 8-bit B, G, R picture. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// Both schedules give the same bytes; the fast one blends and rounds in passes over stripes of
// rows.
cv::Mat XingMang(const cv::Mat& image, float s, Schedule schedule = Schedule::Fast);
cv::Mat CaiQian(const cv::Mat& image, float s, Schedule schedule = Schedule::Fast);
cv::Mat LifeSketch(const cv::Mat& image, float s, Schedule schedule = Schedule::Fast);
cv::Mat OilCanvas(const cv::Mat& image, float s, Schedule schedule = Schedule::Fast);
cv::Mat Snow(const cv::Mat& image, float s, Schedule schedule = Schedule::Fast);

}  // namespace quillmark
