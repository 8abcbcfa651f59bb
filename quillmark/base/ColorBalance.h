// Colour balance of one tonal range (shadows, midtones or highlights), shared by the skin
// smoothing and the coherence-filter grading. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

namespace quillmark {

enum ToneRange { ToneShadows = 0, ToneMidtones = 1, ToneHighlights = 2 };

// Moves red against cyan, green against magenta and blue against yellow by the three amounts
// within `toneRange` (0, 1 or 2; anything else raises -215), through one 256-entry table per
// channel. With `preserveLuminosity` each pixel keeps its lightness and takes only hue and
// saturation from the mapped colour. `image` is 8-bit B, G, R and only read; returns a new image.
// Pixels are independent: the fast schedule runs stripes of rows on several threads.
cv::Mat ColorBalance(int cyanRed, int magentaGreen, int yellowBlue, int toneRange,
                     bool preserveLuminosity, const cv::Mat& image,
                     Schedule schedule = Schedule::Fast);

}  // namespace quillmark
