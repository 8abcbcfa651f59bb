// The weighted contextual regularisation of a transmission map: t stays close to a start map
// while its responses to eight compass kernels are penalised, less so across the picture's own
// edges. Solved by alternating a shrinkage and a Fourier-domain solve. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

// The regularised transmission for an 8-bit B, G, R picture and the one-channel float start map
// `boundary` of its size (lambda weighs closeness to it). Returns the last iterate, one float
// channel, neither clipped nor made positive. The fast schedule sums the gathered responses before
// their one transform and works the kernels' transfer functions out in closed form: its iterate
// follows the straight one to within single-precision rounding (see the test for the bound).
cv::Mat RegularizeTransmission(const cv::Mat& image, const cv::Mat& boundary, float lambda,
                               Schedule schedule = Schedule::Fast);

// The weight of one normalised 3 x 3 kernel: exp(-S), S the sum over B, G, R (on the 0..1 scale)
// of the squared kernel response. 1 where the picture is flat in that direction.
cv::Mat DirectionWeight(const cv::Mat& image, const cv::Mat& kernel);

// -1, 0 or 1 per element of a one-channel float image, 0 within 1e-6 of zero.
cv::Mat Sign(const cv::Mat& values);

}  // namespace quillmark
