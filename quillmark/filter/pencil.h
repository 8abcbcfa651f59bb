// Pencil drawing: a stroke layer of short lines along the dominant local edge direction, to be
// multiplied with the rendered tone layer. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

#include <functional>

namespace quillmark {

// The stroke half-length for `halfLength` on a picture of rows x cols: as given when above 0,
// otherwise a hundredth of the shorter side (halves to even), and at least 1.
int StrokeHalfLength(int halfLength, int rows, int cols);

// A 32-bit float kernel padded by 20 zero pixels on each side and turned by `angle` degrees
// (counter-clockwise) about the padded image's centre, bilinear.
cv::Mat RotateKernel(const cv::Mat& kernel, double angle);

// The stroke map of an 8-bit grey image: 32-bit float in 0..1, 1 where there is no stroke;
// strokes of half-length StrokeHalfLength(halfLength, ...) in `directions` directions (none for
// 0 or fewer), darkened by the power `gamma`. Smooths `grey` in place (3 x 3 Gaussian) first.
// The fast schedule makes the directions' filterings side by side and the pixel loops in stripes
// of rows, with the same result. The work `beside`, when given, runs in two parts: the first
// once the gradient is taken, so that it may go on with the smoothed `grey` (and change it),
// beside the classifying filterings; the second beside the drawing filterings. On the straight
// schedule each part runs after its filterings.
struct BesideStrokes {
  std::function<void()> First, Second;
};
cv::Mat GetStrokeMap(cv::Mat& grey, int halfLength, int directions, double gamma,
                     Schedule schedule = Schedule::Fast, const BesideStrokes& beside = {});

}  // namespace quillmark
