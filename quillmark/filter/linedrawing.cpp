// Line drawing: black lines on white paper along the edge tangent flow of the picture.
#include "filter/linedrawing.h"

#include "base/Frame.h"
#include "base/Lanes.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quillmark {
namespace {

// 2n + 1 weights must stay an int-sized array.
constexpr float kMaxHalfWidth = 1073741824.0f;  // 2^30

ptrdiff_t Clamp(ptrdiff_t i, int size) { return std::clamp<ptrdiff_t>(i, 0, size - 1); }

void CheckSigma(float sigma) {
  // A sigma of 0 or below has no kernel, and one that is not finite none of finite size.
  QM_ASSERT(std::isfinite(sigma) && sigma > 0.0f, "LineDrawing");
}

// One smoothing pass of the tangents along a row (horizontal) or a column, pixel by pixel.
cv::Mat SmoothTangentsStraight(const cv::Mat& source, int radius, bool bHorizontal) {
  cv::Mat target = source.clone();
  const int rows = source.rows;
  const int cols = source.cols;
  const ptrdiff_t reach = radius;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const cv::Vec3f& tx = source.at<cv::Vec3f>(r, c);
      float sumX = 0.0f;
      float sumY = 0.0f;
      for (ptrdiff_t s = -reach; s <= reach; ++s) {
        const ptrdiff_t yr = bHorizontal ? r : Clamp(r + s, rows);
        const ptrdiff_t yc = bHorizontal ? Clamp(c + s, cols) : c;
        const cv::Vec3f& ty = source.at<cv::Vec3f>(int(yr), int(yc));
        const float d = ty[0] * tx[0] + ty[1] * tx[1];
        const float phi = d > 0.0f ? 1.0f : -1.0f;
        const float wm = ty[2] - tx[2] + 1.0f;
        const float wd = std::fabs(d);
        sumX += phi * wm * wd * ty[0];
        sumY += phi * wm * wd * ty[1];
      }
      const float length = std::sqrt(sumX * sumX + sumY * sumY);
      if (length != 0.0f) {
        sumX /= length;
        sumY /= length;
      }
      cv::Vec3f& out = target.at<cv::Vec3f>(r, c);
      out[0] = sumX;
      out[1] = sumY;
    }
  }
  return target;
}

// The same pass with several pixels of a row worked side by side, each summing its window in
// order, and the rows in stripes on several threads.
cv::Mat SmoothTangentsFast(const cv::Mat& source, int radius, bool bHorizontal) {
  cv::Mat target = source.clone();
  const int rows = source.rows;
  const int cols = source.cols;
  const ptrdiff_t reach = radius;
  // A negative radius has an empty window.
  const size_t taps = radius >= 0 ? 2 * static_cast<size_t>(radius) + 1 : 0;
  ForRows(rows, Schedule::Fast, [&](int begin, int end) {
    // The window's sample s of pixel c lies at taps[s + reach] + 3 c: rows of the column window,
    // or one row widened by copies of its end pixels.
    std::vector<const float*> line(taps);
    std::vector<cv::Vec3f> widened;
    if (bHorizontal && taps > 0) widened.resize(static_cast<size_t>(cols) + taps - 1);
    for (int r = begin; r < end; ++r) {
      const cv::Vec3f* row = source.ptr<cv::Vec3f>(r);
      for (ptrdiff_t s = -reach; s <= reach; ++s) {
        if (bHorizontal)
          line[size_t(s + reach)] = &widened[size_t(s + reach)][0];
        else
          line[size_t(s + reach)] = &source.ptr<cv::Vec3f>(int(Clamp(r + s, rows)))[0][0];
      }
      if (bHorizontal)
        for (size_t i = 0; i < widened.size(); ++i)
          widened[i] = row[Clamp(ptrdiff_t(i) - reach, cols)];
      float* out = &target.ptr<cv::Vec3f>(r)[0][0];
      lanes::ForColumns(cols, [&](auto lane, int c) {
        using L = decltype(lane);
        using V = typename L::V;
        V tx0, tx1, tx2;
        L::Load3(&row[c][0], tx0, tx1, tx2);
        const V zero = L::All(0.0f), one = L::All(1.0f), minusOne = L::All(-1.0f);
        V sumX = zero, sumY = zero;
        for (size_t s = 0; s < taps; ++s) {
          V ty0, ty1, ty2;
          L::Load3(line[s] + 3 * static_cast<size_t>(c), ty0, ty1, ty2);
          const V d = ty0 * tx0 + ty1 * tx1;
          const V phi = lanes::Select(d > zero, one, minusOne);
          const V wm = ty2 - tx2 + one;
          const V wd = lanes::Abs(d);
          sumX = sumX + phi * wm * wd * ty0;
          sumY = sumY + phi * wm * wd * ty1;
        }
        const V length = lanes::Sqrt(sumX * sumX + sumY * sumY);
        const auto bLong = length != zero;
        sumX = lanes::Select(bLong, sumX / length, sumX);
        sumY = lanes::Select(bLong, sumY / length, sumY);
        L::Store3(out + 3 * static_cast<size_t>(c), sumX, sumY, tx2);
      });
    }
  });
  return target;
}

cv::Mat SmoothTangents(const cv::Mat& source, int radius, bool bHorizontal, Schedule schedule) {
  return schedule == Schedule::Straight ? SmoothTangentsStraight(source, radius, bHorizontal)
                                        : SmoothTangentsFast(source, radius, bHorizontal);
}

// The weighted sum of the 2n + 1 samples of `image` (of element type T) on the line through
// (i, j) with the step (row, column) = (dr, dc), s steps to either side.
template <class T>
float SampleLine(const cv::Mat& image, int i, int j, float dr, float dc,
                 const std::vector<float>& weights, std::vector<float>& samples) {
  const int n = static_cast<int>(weights.size() / 2);
  const auto at = [&](ptrdiff_t r, ptrdiff_t c) {
    return float(image.ptr<T>(int(Clamp(r, image.rows)))[Clamp(c, image.cols)]);
  };
  samples[size_t(n)] = at(i, j);
  for (int s = 1; s <= n; ++s) {
    const ptrdiff_t a = cvRound(float(s) * dr);
    const ptrdiff_t b = cvRound(float(s) * dc);
    samples[size_t(n + s)] = at(i + a, j + b);
    samples[size_t(n - s)] = at(i - a, j - b);
  }
  float sum = 0.0f;
  for (size_t k = 0; k < weights.size(); ++k) sum += weights[k] * samples[k];
  return sum;
}

}  // namespace

void MakeGaussianKernel(float* kernel, int n, float sigma) {
  if (kernel == nullptr || n < 0) return;
  const float centre = 1.0f / (std::sqrt(2.0f * float(CV_PI)) * sigma);
  const float coefficient = -1.0f / (2.0f * sigma * sigma);
  kernel[n] = centre;
  for (int i = 1; i <= n; ++i) {
    const float weight = static_cast<float>(std::exp(double(i) * i * coefficient) * centre);
    kernel[n + i] = weight;
    kernel[n - i] = weight;
  }
  float sum = 0.0f;
  for (int i = 0; i <= 2 * n; ++i) sum += kernel[i];
  const float reciprocal = 1.0f / sum;
  for (int i = 0; i <= 2 * n; ++i) kernel[i] *= reciprocal;
}

void MakeDoGKernel(float* kernel, int n, float sigmaC, float sigmaS) {
  if (kernel == nullptr || n < 0) return;
  const size_t length = 2 * size_t(n) + 1;
  std::vector<float> centre(length), surround(length);
  MakeGaussianKernel(centre.data(), n, sigmaC);
  MakeGaussianKernel(surround.data(), n, sigmaS);
  float sum = 0.0f;
  for (size_t i = 0; i < length; ++i) {
    kernel[i] = centre[i] - 0.99f * surround[i];
    sum += kernel[i];
  }
  for (size_t i = 0; i < length; ++i) kernel[i] /= sum;
}

int KernelHalfWidth(float sigma) {
  CheckSigma(sigma);
  const float half = std::ceil(2.0f * sigma);
  QM_ASSERT(half < kMaxHalfWidth, "LineDrawing");
  return static_cast<int>(half);
}

cv::Mat EdgeTangentFlow(const cv::Mat& image, int radius, int iterations, Schedule schedule) {
  // The border rows and columns are copies of the second and last but one: a picture needs two.
  QM_ASSERT(image.rows >= 2 && image.cols >= 2, "LineDrawing");
  cv::Mat grey8 = image;
  if (image.channels() == 3) cv::cvtColor(image, grey8, cv::COLOR_BGR2GRAY);
  cv::Mat g;
  grey8.convertTo(g, CV_32F, 1);

  const int rows = g.rows;
  const int cols = g.cols;
  cv::Mat flow = cv::Mat::zeros(rows, cols, CV_32FC3);
  // The largest interior magnitude: each row's largest, then the largest of those.
  std::vector<float> largestOfRow(size_t(rows), -1.0f);
  ForRows(rows - 2, schedule, [&](int begin, int end) {
    for (int i = begin + 1; i < end + 1; ++i) {
      const float* up = g.ptr<float>(i - 1);
      const float* mid = g.ptr<float>(i);
      const float* down = g.ptr<float>(i + 1);
      cv::Vec3f* out = flow.ptr<cv::Vec3f>(i);
      float& largest = largestOfRow[size_t(i)];
      for (int j = 1; j < cols - 1; ++j) {
        const float gx = up[j + 1] + 2.0f * mid[j + 1] + down[j + 1] - up[j - 1] -
                         2.0f * mid[j - 1] - down[j - 1];
        const float gy =
            down[j - 1] + 2.0f * down[j] + down[j + 1] - up[j - 1] - 2.0f * up[j] - up[j + 1];
        const float magnitude = std::sqrt(gx * gx + gy * gy);
        out[j] = cv::Vec3f(-gy, gx, magnitude);
        if (magnitude > largest) largest = magnitude;
      }
    }
  });
  const float largest = *std::max_element(largestOfRow.begin(), largestOfRow.end());

  flow.col(1).copyTo(flow.col(0));
  flow.col(cols - 2).copyTo(flow.col(cols - 1));
  flow.row(1).copyTo(flow.row(0));
  flow.row(rows - 2).copyTo(flow.row(rows - 1));
  const auto f = [&](int r, int c) -> cv::Vec3f& { return flow.at<cv::Vec3f>(r, c); };
  f(0, 0) = f(0, 1) + 0.5f * f(1, 0);
  f(0, cols - 1) = f(0, cols - 2) + 0.5f * f(1, cols - 1);
  f(rows - 1, 0) = f(rows - 1, 1) + 0.5f * f(rows - 2, 0);
  f(rows - 1, cols - 1) = f(rows - 1, cols - 2) + 0.5f * f(rows - 2, cols - 1);

  // Without any gradient the magnitudes stay 0 (plain paper) rather than being divided by 0.
  const bool bScale = largest > 0.0f;
  const float reciprocal = bScale ? 1.0f / largest : 0.0f;
  ForRows(rows, schedule, [&](int begin, int end) {
    for (int r = begin; r < end; ++r) {
      cv::Vec3f* p = flow.ptr<cv::Vec3f>(r);
      for (int c = 0; c < cols; ++c) {
        if (p[c][2] != 0.0f) {
          p[c][0] /= p[c][2];
          p[c][1] /= p[c][2];
        }
        if (bScale) p[c][2] *= reciprocal;
      }
    }
  });

  cv::Mat source = flow;
  for (int it = 0; it < iterations; ++it) {
    source = SmoothTangents(source, radius, true, schedule);
    source = SmoothTangents(source, radius, false, schedule);
  }
  return source;
}

cv::Mat FlowDoG(float sigmaC, float sigmaM, const cv::Mat& image, const cv::Mat& flow,
                Schedule schedule) {
  cv::Mat grey;
  cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
  CheckSigma(sigmaC);
  const float sigmaS = 1.6f * sigmaC;
  const int n = KernelHalfWidth(sigmaS);
  std::vector<float> detector(2 * size_t(n) + 1);
  MakeDoGKernel(detector.data(), n, sigmaC, sigmaS);
  const int q = KernelHalfWidth(sigmaM);
  std::vector<float> smoothing(2 * size_t(q) + 1);
  MakeGaussianKernel(smoothing.data(), q, sigmaM);

  const int rows = grey.rows;
  const int cols = grey.cols;
  const size_t sampleCount = std::max(detector.size(), smoothing.size());
  cv::Mat first(rows, cols, CV_32F);
  ForRows(rows, schedule, [&](int begin, int end) {
    std::vector<float> samples(sampleCount);
    for (int i = begin; i < end; ++i) {
      const cv::Vec3f* t = flow.ptr<cv::Vec3f>(i);
      float* out = first.ptr<float>(i);
      for (int j = 0; j < cols; ++j)
        out[j] = SampleLine<uchar>(grey, i, j, -t[j][0], t[j][1], detector, samples);
    }
  });
  cv::Mat result(rows, cols, CV_32F);
  ForRows(rows, schedule, [&](int begin, int end) {
    std::vector<float> samples(sampleCount);
    for (int i = begin; i < end; ++i) {
      const cv::Vec3f* t = flow.ptr<cv::Vec3f>(i);
      float* out = result.ptr<float>(i);
      for (int j = 0; j < cols; ++j) {
        const float second = SampleLine<float>(first, i, j, t[j][1], t[j][0], smoothing, samples);
        out[j] = second < 0.0f ? 0.0f : 1.0f;
      }
    }
  });
  cv::Mat lines;
  result.convertTo(lines, CV_8U, 255);
  return lines;
}

cv::Mat CoherentLineDrawing(const cv::Mat& image, int radius, int iterations, float sigmaC,
                            float sigmaM, Schedule schedule) {
  // Refused before any work: pictures without an interior to copy borders from, and sigmas
  // that give no kernel.
  QM_ASSERT(image.rows >= 2 && image.cols >= 2, "LineDrawing");
  CheckSigma(sigmaC);
  KernelHalfWidth(1.6f * sigmaC);
  KernelHalfWidth(sigmaM);
  return FlowDoG(sigmaC, sigmaM, image, EdgeTangentFlow(image, radius, iterations, schedule),
                 schedule);
}

}  // namespace quillmark

extern "C" {

void QM_CALL LineDrawing(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, int flowRadius, int flowIterations, float sigmaC, float sigmaM,
                         int) {
  quillmark::RunFilter("LineDrawing", src, dst, width, height, stride, [&](const cv::Mat& image) {
    QM_ASSERT(quillmark::KernelFits(2.0 * flowRadius + 1.0, image), "LineDrawing");
    QM_ASSERT(flowIterations <= quillmark::kMaxPasses, "LineDrawing");
    // The edge kernel spans about 2 x 1.6 sigmaC each side, the flow kernel 2 sigmaM.
    QM_ASSERT(quillmark::KernelFits(6.4 * double(sigmaC) + 1.0, image), "LineDrawing");
    QM_ASSERT(quillmark::KernelFits(4.0 * double(sigmaM) + 1.0, image), "LineDrawing");
    return quillmark::CoherentLineDrawing(image, flowRadius, flowIterations, sigmaC, sigmaM);
  });
}

}  // extern "C"
