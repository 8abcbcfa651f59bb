// Oil paint: every pixel takes the mean colour of the most frequent intensity level around it.
#include "base/Frame.h"
#include "base/IntensityBins.h"
#include "quillmark.h"

namespace quillmark {
namespace {

cv::Mat OilPaint(const cv::Mat& I, int radius, int levels) {
  QM_ASSERT(!I.empty(), "OilPaint");
  return QuantizeIntensityBins(I, radius, levels, BinMean::Round);
}

}  // namespace
}  // namespace quillmark

extern "C" {

void QM_CALL OilPaint(const unsigned char* src, unsigned char* dst, int width, int height,
                      int stride, int radius, int levels) {
  quillmark::RunFilter("OilPaint", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::OilPaint(image, radius, levels);
  });
}

}  // extern "C"
