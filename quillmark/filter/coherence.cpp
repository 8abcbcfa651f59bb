// Coherence-enhancing shock filter: each pass dilates where the brightness is concave along the
// dominant gradient direction and erodes elsewhere, then mixes the shocked picture in. GTA5Style
// runs it with fixed settings and grades the colours in three colour-balance passes.
#include "filter/coherence.h"

#include "base/ColorBalance.h"
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace quillmark {
namespace {

// The shock of one pass: where the brightness is concave along the dominant direction (the first
// eigenvector (x1, y1) of the structure tensor), the dilated pixel, elsewhere the eroded one.
// Written into `eroded` for the rows [begin, end).
void Shock(const cv::Mat& eigen, const cv::Mat& gxx, const cv::Mat& gxy, const cv::Mat& gyy,
           const cv::Mat& dilated, cv::Mat& eroded, int begin, int end) {
  for (int y = begin; y < end; ++y) {
    const cv::Vec6f* e = eigen.ptr<cv::Vec6f>(y);
    const float* dxx = gxx.ptr<float>(y);
    const float* dxy = gxy.ptr<float>(y);
    const float* dyy = gyy.ptr<float>(y);
    const unsigned char* bright = dilated.ptr<unsigned char>(y);
    unsigned char* out = eroded.ptr<unsigned char>(y);
    for (int x = 0; x < eigen.cols; ++x) {
      const float x1 = e[x][2];
      const float y1 = e[x][3];
      const float gvv = 2.0f * x1 * y1 * dxy[x] + x1 * x1 * dxx[x] + y1 * y1 * dyy[x];
      if (gvv < 0.0f) {
        out[3 * x] = bright[3 * x];
        out[3 * x + 1] = bright[3 * x + 1];
        out[3 * x + 2] = bright[3 * x + 2];
      }
    }
  }
}

// Block sizes below this have structure-tensor sums that double precision holds exactly: every
// product of two derivatives of an 8-bit picture (aperture 3, scaled by 1 / (4 block 255)) is a
// multiple of 2^-43 / block^2 and a block's sum stays below 1, so 43 + 2 log2(block) bits suffice.
// Exact sums do not depend on where OpenCV's running sums start.
constexpr int kExactBlockLimit = 32;

// Rows [first, last) of the structure tensor's eigen data of `grey` into `eigen`, worked out on
// those rows and a margin that holds the derivatives and the block (the picture read in place,
// not isolated, so that the rows beyond the margin are the picture's own).
void EigenStripe(const cv::Mat& grey, int blockSize, int first, int last, cv::Mat& eigen) {
  const int margin = blockSize / 2 + 2;
  const int top = std::max(0, first - margin);
  const int bottom = std::min(grey.rows, last + margin);
  cv::Mat stripe;
  cv::cornerEigenValsAndVecs(grey.rowRange(top, bottom), stripe, blockSize, 3, cv::BORDER_DEFAULT);
  stripe.rowRange(first - top, last - top).copyTo(eigen.rowRange(first, last));
}

}  // namespace

cv::Mat CoherenceShockFilter(const cv::Mat& image, int sobelSize, int blockSize, float blend,
                             int iterations, const char* func, Schedule schedule) {
  // A weight that is not a number would turn every pixel into a NaN before its 8-bit rounding.
  QM_ASSERT(std::isfinite(blend), func);
  cv::Mat current = image.clone();
  if (iterations < 1) return current;
  const float keep = 1.0f - blend;

  for (int pass = 0; pass < iterations; ++pass) {
    cv::Mat grey;
    cv::cvtColor(current, grey, cv::COLOR_BGR2GRAY);
    // The structure tensor, the three second derivatives, the erosion and the dilation all read
    // the grey picture or the current one alone: the fast schedule makes them side by side.
    // The structure tensor also in stripes of rows where its sums are exact.
    const int rows = grey.rows;
    const int stripeRows = 64;
    const int stripes = schedule == Schedule::Fast && blockSize > 0 && blockSize < kExactBlockLimit
                            ? std::max(1, rows / stripeRows)
                            : 1;
    cv::Mat eigen, gxx, gxy, gyy, eroded, dilated;
    if (stripes > 1) eigen.create(grey.size(), CV_32FC(6));
    ForTasks(stripes + 5, schedule, [&](int task) {
      if (task < stripes) {
        if (stripes == 1)
          cv::cornerEigenValsAndVecs(grey, eigen, blockSize, 3, cv::BORDER_DEFAULT);
        else
          EigenStripe(grey, blockSize, task * rows / stripes, (task + 1) * rows / stripes, eigen);
        return;
      }
      switch (task - stripes) {
        case 0:
          cv::Sobel(grey, gxx, CV_32F, 2, 0, sobelSize, 1.0, 0.0, cv::BORDER_DEFAULT);
          break;
        case 1:
          cv::Sobel(grey, gxy, CV_32F, 1, 1, sobelSize, 1.0, 0.0, cv::BORDER_DEFAULT);
          break;
        case 2:
          cv::Sobel(grey, gyy, CV_32F, 0, 2, sobelSize, 1.0, 0.0, cv::BORDER_DEFAULT);
          break;
        case 3:
          cv::erode(current, eroded, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                    cv::morphologyDefaultBorderValue());
          break;
        default:
          cv::dilate(current, dilated, cv::Mat(), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                     cv::morphologyDefaultBorderValue());
          break;
      }
    });
    cv::Mat& shocked = eroded;
    ForRows(current.rows, schedule,
            [&](int begin, int end) { Shock(eigen, gxx, gxy, gyy, dilated, shocked, begin, end); });
    cv::addWeighted(current, keep, shocked, blend, 0, current);
  }
  return current;
}

namespace {

struct GradePass {
  int CyanRed, MagentaGreen, YellowBlue, ToneRange;
};

// Warm highlights, greener shadows, warm midtones, each keeping the pixels' lightness.
constexpr GradePass kGrade[] = {
    {49, 2, -31, ToneHighlights},
    {0, 5, 0, ToneShadows},
    {23, 0, -32, ToneMidtones},
};

}  // namespace

cv::Mat GradeLikeGta5(const cv::Mat& image, Schedule schedule) {
  cv::Mat result = CoherenceShockFilter(image, 11, 11, 0.5f, 4, "GTA5Style", schedule);
  for (const GradePass& pass : kGrade)
    result = ColorBalance(pass.CyanRed, pass.MagentaGreen, pass.YellowBlue, pass.ToneRange, true,
                          result, schedule);
  return result;
}

}  // namespace quillmark

extern "C" {

void QM_CALL CoherenceFilter(const unsigned char* src, unsigned char* dst, int width, int height,
                             int stride, int sobelSize, int blockSize, float blend,
                             int iterations) {
  quillmark::RunFilter("CoherenceFilter", src, dst, width, height, stride,
                       [&](const cv::Mat& image) {
                         QM_ASSERT(iterations <= quillmark::kMaxPasses, "CoherenceFilter");
                         QM_ASSERT(quillmark::KernelFits(blockSize, image), "CoherenceFilter");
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
