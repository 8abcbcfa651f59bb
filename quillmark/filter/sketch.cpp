// Colour-dodge pencil sketch: the inverted grey picture, narrowed by a 3 x 3 minimum, dodged onto
// the grey picture and mixed with the blurred picture by the sketch level.
#include "base/Blend.h"
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace quillmark {
namespace {

// Levels beyond this would give blend weights that overflow single precision.
constexpr double kMaxSketchLevel = 1e30;

cv::Mat SketchImage(const cv::Mat& Img, double level) {
  QM_ASSERT(!Img.empty(), "Sketch");
  // A level that is not a number (or too large for the blend weights) would reach the rounding
  // of the mix as NaN; it is refused.
  QM_ASSERT(std::isfinite(level) && std::abs(level) <= kMaxSketchLevel, "Sketch");
  // The blur reads the picture and writes a matrix of its own: the same as blurring a copy in
  // place, without the copy.
  cv::Mat blurred;
  cv::GaussianBlur(Img, blurred, cv::Size(3, 3), 0, 0, cv::BORDER_DEFAULT);
  cv::Mat grey;
  cv::cvtColor(blurred, grey, cv::COLOR_BGR2GRAY);
  const cv::Mat inverted = 255 - grey;
  const cv::Mat layer = MinFilter3x3(inverted);
  const cv::Mat dodge = BlendMode(grey, layer, 8, 1.0);
  cv::Mat sketch;
  cv::cvtColor(dodge, sketch, cv::COLOR_GRAY2BGR);
  cv::Mat result;
  cv::addWeighted(blurred, (100 - level) * 0.01, sketch, level * 0.01, 0, result);
  return result;
}

}  // namespace
}  // namespace quillmark

extern "C" {

void QM_CALL Sketch(const unsigned char* src, unsigned char* dst, int width, int height, int stride,
                    double level) {
  quillmark::RunFilter("Sketch", src, dst, width, height, stride,
                       [&](const cv::Mat& image) { return quillmark::SketchImage(image, level); });
}

}  // extern "C"
