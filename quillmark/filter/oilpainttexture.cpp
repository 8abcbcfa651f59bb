// Oil paint on canvas: the intensity-bin quantisation, its luma multiplied by the canvas
// picture "yhwl.jpg" from the working folder raised to a power.
#include "base/Frame.h"
#include "base/IntensityBins.h"
#include "base/ToneMap.h"
#include "quillmark.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace quillmark {
namespace {

cv::Mat OilPaintQuantize(const cv::Mat& image, int radius, int levels) {
  return QuantizeIntensityBins(image, radius, levels, BinMean::Truncate);
}

cv::Mat OilPaintOnCanvas(const cv::Mat& image, int radius, int levels, float exponent) {
  // Canvas values lie in 0..1: a negative power makes a black canvas pixel infinite, and a NaN
  // power every pixel NaN, on their way to the 8-bit luma.
  QM_ASSERT(std::isfinite(exponent) && exponent >= 0.0f, "OilPaintWithTexture");
  const cv::Mat quantised = OilPaintQuantize(image, radius, levels);
  cv::Mat yuv;
  cv::cvtColor(quantised, yuv, cv::COLOR_BGR2YUV);
  std::vector<cv::Mat> planes;
  cv::split(yuv, planes);

  cv::Mat canvas = ReadPicture("yhwl.jpg", cv::IMREAD_GRAYSCALE);
  // A missing or undecodable canvas is refused by name, the destination untouched.
  QM_ASSERT(!canvas.empty(), "OilPaintWithTexture");
  cv::resize(canvas, canvas, cv::Size(image.cols, image.rows), 0, 0, cv::INTER_LINEAR);
  canvas.convertTo(canvas, CV_32F, 1.0 / 255);
  cv::pow(canvas, double(exponent), canvas);

  planes[0] = MultiplyImages(planes[0], canvas);
  cv::merge(planes, yuv);
  cv::Mat bgr;
  cv::cvtColor(yuv, bgr, cv::COLOR_YUV2BGR);
  return bgr;
}

}  // namespace
}  // namespace quillmark

extern "C" {

void QM_CALL OilPaintWithTexture(const unsigned char* src, unsigned char* dst, int width,
                                 int height, int stride, int radius, int levels,
                                 float textureExponent) {
  quillmark::RunFilter("OilPaintWithTexture", src, dst, width, height, stride,
                       [&](const cv::Mat& image) {
                         return quillmark::OilPaintOnCanvas(image, radius, levels, textureExponent);
                       });
}

}  // extern "C"
