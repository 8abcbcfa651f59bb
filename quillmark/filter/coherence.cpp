// Coherence-enhancing shock filter: each pass dilates where the brightness is concave along the
// dominant gradient direction and erodes elsewhere, then mixes the shocked picture in. GTA5Style
// runs it with fixed settings and grades the colours in three colour-balance passes.
#include "base/ColorBalance.h"
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace quillmark {
namespace {

cv::Mat CoherenceShockFilter(const cv::Mat& image, int sobelSize, int blockSize, float blend,
                             int iterations, const char* func) {
  // A weight that is not a number would turn every pixel into a NaN before its 8-bit rounding.
  QM_ASSERT(std::isfinite(blend), func);
  cv::Mat current = image.clone();
  const int rows = current.rows;
  const int cols = current.cols;
  if (iterations < 1) return current;
  const float keep = 1.0f - blend;

  for (int pass = 0; pass < iterations; ++pass) {
    cv::Mat grey;
    cv::cvtColor(current, grey, cv::COLOR_BGR2GRAY);
    cv::Mat eigen;
    cv::cornerEigenValsAndVecs(grey, eigen, blockSize, 3, cv::BORDER_DEFAULT);
    std::vector<cv::Mat> planes;
    cv::split(eigen, planes);
    const cv::Mat& vx = planes[2];
    const cv::Mat& vy = planes[3];

    cv::Mat gxx, gxy, gyy;
    cv::Sobel(grey, gxx, CV_32F, 2, 0, sobelSize, 1.0, 0.0, cv::BORDER_DEFAULT);
    cv::Sobel(grey, gxy, CV_32F, 1, 1, sobelSize, 1.0, 0.0, cv::BORDER_DEFAULT);
    cv::Sobel(grey, gyy, CV_32F, 0, 2, sobelSize, 1.0, 0.0, cv::BORDER_DEFAULT);

    cv::Mat eroded, dilated;
    cv::erode(current, eroded, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
              cv::morphologyDefaultBorderValue());
    cv::dilate(current, dilated, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
               cv::morphologyDefaultBorderValue());

    cv::Mat shocked = eroded;
    for (int y = 0; y < rows; ++y) {
      const float* x1 = vx.ptr<float>(y);
      const float* y1 = vy.ptr<float>(y);
      const float* dxx = gxx.ptr<float>(y);
      const float* dxy = gxy.ptr<float>(y);
      const float* dyy = gyy.ptr<float>(y);
      const unsigned char* bright = dilated.ptr<unsigned char>(y);
      unsigned char* out = shocked.ptr<unsigned char>(y);
      for (int x = 0; x < cols; ++x) {
        const float gvv =
            2.0f * x1[x] * y1[x] * dxy[x] + x1[x] * x1[x] * dxx[x] + y1[x] * y1[x] * dyy[x];
        if (gvv < 0.0f) {
          out[3 * x] = bright[3 * x];
          out[3 * x + 1] = bright[3 * x + 1];
          out[3 * x + 2] = bright[3 * x + 2];
        }
      }
    }
    cv::addWeighted(current, keep, shocked, blend, 0, current);
  }
  return current;
}

struct GradePass {
  int CyanRed, MagentaGreen, YellowBlue, ToneRange;
};

// Warm highlights, greener shadows, warm midtones, each keeping the pixels' lightness.
constexpr GradePass kGrade[] = {
    {49, 2, -31, ToneHighlights},
    {0, 5, 0, ToneShadows},
    {23, 0, -32, ToneMidtones},
};

cv::Mat GradeLikeGta5(const cv::Mat& image) {
  cv::Mat result = CoherenceShockFilter(image, 11, 11, 0.5f, 4, "GTA5Style");
  for (const GradePass& pass : kGrade)
    result = ColorBalance(pass.CyanRed, pass.MagentaGreen, pass.YellowBlue, pass.ToneRange, true,
                          result);
  return result;
}

}  // namespace
}  // namespace quillmark

extern "C" {

void QM_CALL CoherenceFilter(const unsigned char* src, unsigned char* dst, int width, int height,
                             int stride, int sobelSize, int blockSize, float blend,
                             int iterations) {
  quillmark::RunFilter("CoherenceFilter", src, dst, width, height, stride,
                       [&](const cv::Mat& image) {
                         return quillmark::CoherenceShockFilter(image, sobelSize, blockSize, blend,
                                                                iterations, "CoherenceFilter");
                       });
}

void QM_CALL GTA5Style(const unsigned char* src, unsigned char* dst, int width, int height,
                       int stride, int, int) {
  quillmark::RunFilter("GTA5Style", src, dst, width, height, stride,
                       [](const cv::Mat& image) { return quillmark::GradeLikeGta5(image); });
}

}  // extern "C"
