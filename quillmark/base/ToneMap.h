// The tone layer of the pencil drawings: grey levels re-mapped to a pencil-drawing histogram,
// a paper texture rendered over that tone, and the product of two layers. Internal to the
// library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

#include <array>

namespace quillmark {

// The target histogram: a bright paper layer, a flat mid-tone layer and a dark layer.
struct ToneParams {
  int DarkMean;       // mu d
  int MidLow;         // u a
  int MidHigh;        // u b
  int BrightScale;    // sigma b
  int DarkDeviation;  // sigma d
  int BrightWeight;   // omega 1
  int MidWeight;      // omega 2
  int DarkWeight;     // omega 3
};

// The parameters both pencil drawings use.
constexpr ToneParams kPencilTone{90, 100, 225, 9, 11, 76, 22, 2};

// The cumulative target histogram over the levels 0..255 (the last entry is 1).
std::array<double, 256> TargetToneCdf(const ToneParams& params);

// The tone map of an 8-bit grey image: 32-bit float in 0..1, each level moved to the target
// level of the nearest cumulative share. Smooths `grey` in place (7 x 7 Gaussian) first.
cv::Mat GetToneMap(cv::Mat& grey, const ToneParams& params);

// The paper texture (8-bit grey, shorter side at least 205 pixels) rendered over the tone map
// (32-bit float in 0..1): a new 32-bit float image of the tone map's size. The fast schedule makes
// the two spectra side by side and the pixel loops in stripes of rows, with the same result.
cv::Mat RenderTexture(const cv::Mat& tone, const cv::Mat& texture,
                      Schedule schedule = Schedule::Fast);

// RenderTexture in two halves, for callers that run each beside other work: the tiled texture
// and the two spectra, then the smoothed exponent and the power. Finishing the started rendering
// gives RenderTexture's result.
struct TextureRendering {
  cv::Mat Texture;   // the tiled texture H
  cv::Mat Spectrum;  // of the exponent's quotient
  cv::Mat Kernel;    // the Laplacian's squared spectrum
};
TextureRendering StartRenderTexture(const cv::Mat& tone, const cv::Mat& texture, Schedule schedule);
cv::Mat FinishRenderTexture(const TextureRendering& started, Schedule schedule);

// A 32-bit float tile (not empty) extended to exactly `width` columns (`height` rows) by
// repeated doubling, the copies joined by a cross-faded seam of a quarter of the tile.
cv::Mat TileToWidth(const cv::Mat& tile, int width);
cv::Mat TileToHeight(const cv::Mat& tile, int height);

// The pixel product of two one-channel images of one size, each 8-bit (read as 0..1) or 32-bit
// float, as a new 8-bit image. Both schedules give the same bytes; the fast one makes one pass.
cv::Mat MultiplyImages(const cv::Mat& a, const cv::Mat& b, Schedule schedule = Schedule::Fast);

}  // namespace quillmark
