// Coloured crayon sketch: every channel dodged at 70 % with the inverted grey picture, narrowed
// by a 3 x 3 minimum, so flat areas fade to white and edges keep their colour.
#include "base/Blend.h"
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

namespace quillmark {
namespace {

cv::Mat Crayon(const cv::Mat& Img) {
  QM_ASSERT(!Img.empty(), "Crayon");
  cv::Mat grey;
  cv::cvtColor(Img, grey, cv::COLOR_BGR2GRAY);
  const cv::Mat inverted = 255 - grey;
  const cv::Mat layer = MinFilter3x3(inverted);
  return BlendMode(Img, layer, 4, 0.7);
}

}  // namespace
}  // namespace quillmark

extern "C" {

// The two trailing words are part of the calling convention only; they are never read.
void QM_CALL Crayon(const unsigned char* src, unsigned char* dst, int width, int height, int stride,
                    int, int) {
  quillmark::RunFilter("Crayon", src, dst, width, height, stride,
                       [](const cv::Mat& image) { return quillmark::Crayon(image); });
}

}  // extern "C"
