// The routines of the multi-scale retinex with colour restoration: the scale table, the
// coefficients and passes of the recursive Gaussian, and the whole filter on a pixel block.
// Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <array>
#include <cstddef>

namespace quillmark {

// The settings of one retinex run; the defaults are what a run starts from.
struct RetinexParams {
  int Scale = 240;     // the largest Gaussian sigma, in pixels
  int ScaleCount = 3;  // at most kMaxRetinexScales
  int ScaleMode = 0;   // 0 uniform, 1 packed towards small scales, 2 towards large ones
  float Cvar = 1.2f;   // width of the final stretch in standard deviations
};

constexpr int kMaxRetinexScales = 8;
using RetinexScales = std::array<float, kMaxRetinexScales>;

// The third-order recursive Gaussian of one sigma.
struct GaussCoefficients {
  int Order = 3;
  float Sigma = 0.0f;
  double B = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0;
};

// Fills the first `count` entries of `table` with the sigmas of the scales; an unknown mode with
// more than two scales leaves the table as it is. Raises -215 for more than kMaxRetinexScales.
void ComputeScales(int mode, int scale, int count, RetinexScales& table);

GaussCoefficients ComputeCoefficients(float sigma);

// Smooths one line of `length` floats, forward then backward; input and output are read and
// written every `step` elements.
void SmoothLine(const GaussCoefficients& coefficients, int length, const float* input,
                float* output, std::ptrdiff_t step);

// Replaces the 8-bit pixels (B, G, R first in each of `channels` bytes, rows back to back) by
// the retinex result. Its work buffers are allocated per call; a failed allocation raises. Both
// schedules give the same bytes.
void RetinexInPlace(unsigned char* pixels, int width, int height, int channels,
                    const RetinexParams& params, Schedule schedule = Schedule::Fast);

}  // namespace quillmark
