// Pencil drawings in grey and in colour: a stroke layer times a tone layer rendered with the
// caller's paper texture.
#include "filter/pencil.h"

#include "base/Frame.h"
#include "base/ToneMap.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quillmark {
namespace {

// One stroke direction per degree of a half turn at most, and strokes at most 2049 pixels long
// (rotated kernels of 2089 x 2089): beyond these a call would only exhaust memory.
constexpr int kMaxDirections = 180;
constexpr int kMaxHalfLength = 1024;

// Refuses, before any work, the arguments the stroke layer cannot draw with.
void CheckStrokeArguments(const char* func, int halfLength, int directions, double gamma,
                          const ImageBuffer& source) {
  QM_ASSERT(directions <= kMaxDirections, func);
  QM_ASSERT(StrokeHalfLength(halfLength, source.Height, source.Width) <= kMaxHalfLength, func);
  // A negative power makes the darkest stroke (0) infinite; NaN would reach the 8-bit product.
  QM_ASSERT(std::isfinite(gamma) && gamma >= 0.0, func);
}

cv::Mat GreyOf(const ImageBuffer& buffer) {
  cv::Mat grey;
  cv::cvtColor(WrapBuffer(buffer), grey, cv::COLOR_BGR2GRAY);
  return grey;
}

// The pencil drawing of an 8-bit grey plane: strokes times the rendered tone. Smooths `grey`.
cv::Mat DrawPencil(cv::Mat& grey, const cv::Mat& greyTexture, int halfLength, int directions,
                   double gamma) {
  const cv::Mat strokes = GetStrokeMap(grey, halfLength, directions, gamma, Schedule::Fast);
  const cv::Mat tone = GetToneMap(grey, kPencilTone);
  const cv::Mat paper = RenderTexture(tone, greyTexture, Schedule::Fast);
  return MultiplyImages(strokes, paper, Schedule::Fast);
}

}  // namespace

int StrokeHalfLength(int halfLength, int rows, int cols) {
  if (halfLength > 0) return halfLength;
  // At least 1: the drawing kernel needs the rows on both sides of its middle row, so that
  // thumbnails (shorter side up to 50) are drawn too.
  return std::max(1, cvRound(std::min(rows, cols) * 0.01));
}

cv::Mat RotateKernel(const cv::Mat& kernel, double angle) {
  cv::Mat padded;
  cv::copyMakeBorder(kernel, padded, 20, 20, 20, 20, cv::BORDER_CONSTANT, cv::Scalar(0));
  const cv::Point2f centre(padded.cols * 0.5f, padded.rows * 0.5f);
  const cv::Mat rotation = cv::getRotationMatrix2D(centre, angle, 1.0);
  cv::Mat rotated;
  cv::warpAffine(padded, rotated, rotation, padded.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                 cv::Scalar(0));
  return rotated;
}

cv::Mat GetStrokeMap(cv::Mat& grey, int halfLength, int directions, double gamma,
                     Schedule schedule) {
  cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0, 0, cv::BORDER_DEFAULT);
  const int rows = grey.rows;
  const int cols = grey.cols;

  cv::Mat gradient = cv::Mat::zeros(rows, cols, CV_8U);
  ForRows(std::max(rows - 2, 0), schedule, [&](int begin, int end) {
    for (int r = begin + 1; r < end + 1; ++r) {
      const uchar* up = grey.ptr<uchar>(r - 1);
      const uchar* g = grey.ptr<uchar>(r);
      uchar* out = gradient.ptr<uchar>(r);
      for (int c = 1; c < cols - 1; ++c) {
        const int dx = std::abs(g[c] - g[c - 1]);
        const int dy = std::abs(g[c] - up[c]);
        out[c] = cv::saturate_cast<uchar>(dx + dy);
      }
    }
  });

  const int k = StrokeHalfLength(halfLength, rows, cols);
  cv::Mat kernel = cv::Mat::zeros(2 * k + 1, 2 * k + 1, CV_32F);
  kernel.row(k).setTo(1.0f);

  // One response per direction, so that any number of directions works alike. The directions'
  // filterings are independent: the fast schedule makes them side by side.
  const int n = std::max(directions, 0);
  std::vector<cv::Mat> responses(static_cast<size_t>(n));
  ForTasks(n, schedule, [&](int i) {
    const double angle = 180.0 * i / n;
    cv::filter2D(gradient, responses[size_t(i)], CV_32F, RotateKernel(kernel, angle),
                 cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
  });

  ForRows(rows, schedule, [&](int begin, int end) {
    std::vector<float*> row(static_cast<size_t>(n));
    for (int r = begin; r < end; ++r) {
      const uchar* g = gradient.ptr<uchar>(r);
      for (int i = 0; i < n; ++i) row[size_t(i)] = responses[size_t(i)].ptr<float>(r);
      for (int c = 0; c < cols; ++c) {
        float best = -1.0f;
        int direction = 0;
        for (int i = 0; i < n; ++i) {
          const float response = row[size_t(i)][c];
          if (response > best) {
            best = response;
            direction = i;
          }
        }
        for (int i = 0; i < n; ++i) row[size_t(i)][c] = i == direction ? float(g[c]) : 0.0f;
      }
    }
  });

  kernel.row(k - 1).setTo(1.0f);
  kernel.row(k + 1).setTo(1.0f);
  std::vector<cv::Mat> drawn(static_cast<size_t>(n));
  ForTasks(n, schedule, [&](int i) {
    const int angle = 180 * i / n;
    cv::filter2D(responses[size_t(i)], drawn[size_t(i)], CV_32F, RotateKernel(kernel, angle),
                 cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
  });
  // Summed direction after direction, from 0.
  cv::Mat sum = cv::Mat::zeros(rows, cols, CV_32F);
  ForRows(rows, schedule, [&](int begin, int end) {
    for (int r = begin; r < end; ++r) {
      float* out = sum.ptr<float>(r);
      for (int i = 0; i < n; ++i) {
        const float* d = drawn[size_t(i)].ptr<float>(r);
        for (int c = 0; c < cols; ++c) out[c] += d[c];
      }
    }
  });

  cv::normalize(sum, sum, 0, 1, cv::NORM_MINMAX);
  cv::Mat strokes = 1.0 - sum;
  cv::pow(strokes, gamma, strokes);
  return strokes;
}

}  // namespace quillmark

extern "C" {

void QM_CALL Quillmark(const unsigned char* src, unsigned char* dst, int width, int height,
                       int stride, const unsigned char* tex, int texWidth, int texHeight,
                       int texStride, int halfLength, int directions, double gamma) {
  using namespace quillmark;
  Guarded("Quillmark", [&] {
    const ImageHead head = CheckHead("Quillmark", src, dst, width, height, stride);
    const ImageBuffer texture = CheckBuffer("Quillmark", tex, texWidth, texHeight, texStride);
    CheckStrokeArguments("Quillmark", halfLength, directions, gamma, head.Source);
    // Read with the source's own channel count: the grey conversion takes alpha as it comes.
    cv::Mat grey = GreyOf(head.Source);
    const cv::Mat greyTexture = GreyOf(texture);
    WriteResult(DrawPencil(grey, greyTexture, halfLength, directions, gamma), head);
  });
}

void QM_CALL ColorQuillmark(const unsigned char* src, unsigned char* dst, int width, int height,
                            int stride, const unsigned char* tex, int texWidth, int texHeight,
                            int texStride, int halfLength, int directions, double gamma) {
  using namespace quillmark;
  Guarded("ColorQuillmark", [&] {
    const ImageHead head = CheckHead("ColorQuillmark", src, dst, width, height, stride);
    const ImageBuffer texture = CheckBuffer("ColorQuillmark", tex, texWidth, texHeight, texStride);
    CheckStrokeArguments("ColorQuillmark", halfLength, directions, gamma, head.Source);
    cv::Mat yuv;
    cv::cvtColor(WrapSource(head.Source), yuv, cv::COLOR_BGR2YUV);
    std::vector<cv::Mat> planes;
    cv::split(yuv, planes);
    const cv::Mat greyTexture = GreyOf(texture);
    planes[0] = DrawPencil(planes[0], greyTexture, halfLength, directions, gamma);
    cv::merge(planes, yuv);
    cv::Mat bgr;
    cv::cvtColor(yuv, bgr, cv::COLOR_YUV2BGR);
    WriteResult(bgr, head);
  });
}

}  // extern "C"
