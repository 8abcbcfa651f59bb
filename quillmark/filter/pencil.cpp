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

// The pencil drawing of an 8-bit grey plane: strokes times the rendered tone, the tone and its
// spectra beside the strokes' classifying filterings, the rendering's finish beside the drawing
// ones. Smooths `grey`.
cv::Mat DrawPencil(cv::Mat& grey, const cv::Mat& greyTexture, int halfLength, int directions,
                   double gamma) {
  TextureRendering started;
  cv::Mat paper;
  BesideStrokes beside;
  beside.First = [&] {
    const cv::Mat tone = GetToneMap(grey, kPencilTone);
    started = StartRenderTexture(tone, greyTexture, Schedule::Fast);
  };
  beside.Second = [&] { paper = FinishRenderTexture(started, Schedule::Fast); };
  const cv::Mat strokes = GetStrokeMap(grey, halfLength, directions, gamma, Schedule::Fast, beside);
  return MultiplyImages(strokes, paper, Schedule::Fast);
}

// The line of half-length k: a square of side 2k + 1, zero but for its `width` (1 or 3) middle
// rows, which hold 1.
cv::Mat LineKernel(int k, int width) {
  cv::Mat kernel = cv::Mat::zeros(2 * k + 1, 2 * k + 1, CV_32F);
  kernel.rowRange(k - width / 2, k + width / 2 + 1).setTo(1.0f);
  return kernel;
}

// out[i] = cv::filter2D of the picture of direction i with `kernel` padded and turned by
// angles[i] (32-bit float, centred anchor, delta 0, default border) for every direction, one after
// another, then `beside` (when given). `pictures` holds one picture for all directions or one per
// direction.
void FilterDirections(const std::vector<cv::Mat>& pictures, const cv::Mat& kernel,
                      const std::vector<double>& angles, const std::function<void()>& beside,
                      std::vector<cv::Mat>& out) {
  const size_t n = angles.size();
  out.assign(n, cv::Mat());
  for (size_t i = 0; i < n; ++i)
    cv::filter2D(pictures[pictures.size() == 1 ? 0 : i], out[i], CV_32F,
                 RotateKernel(kernel, angles[i]), cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
  if (beside) beside();
}

// The sum of the drawn strokes as the straight schedule makes it: the gradient filtered with the
// turned line for every direction, each pixel classified, the classified pictures filtered with
// the turned three-row line and summed direction after direction.
cv::Mat SumStrokesStraight(const cv::Mat& gradient, int k, int n, const BesideStrokes& beside) {
  const int rows = gradient.rows;
  const int cols = gradient.cols;
  std::vector<double> angles(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) angles[size_t(i)] = 180.0 * i / n;
  std::vector<cv::Mat> responses;
  FilterDirections({gradient}, LineKernel(k, 1), angles, beside.First, responses);

  std::vector<float*> row(static_cast<size_t>(n));
  for (int r = 0; r < rows; ++r) {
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

  for (int i = 0; i < n; ++i) angles[size_t(i)] = 180 * i / n;
  std::vector<cv::Mat> drawn;
  FilterDirections(responses, LineKernel(k, 3), angles, beside.Second, drawn);
  cv::Mat sum = cv::Mat::zeros(rows, cols, CV_32F);
  for (const cv::Mat& d : drawn) sum += d;
  return sum;
}

// The fast schedule applies each turned kernel as a sum over its nonzero weights only (the pad
// and most of the square are zeros), straight from the pixels, in single precision. The sums
// round otherwise than the straight schedule's Fourier filterings, so a pixel whose two best
// directions respond all but equally may take the other one.

// A turned kernel's nonzero weights with their places relative to its centre.
struct LineTaps {
  std::vector<int> Dy, Dx;
  std::vector<float> Weights;
  std::vector<ptrdiff_t> Offsets;  // Dy * step + Dx for the rows of the padded pictures

  void Place(ptrdiff_t step) {
    Offsets.resize(Weights.size());
    for (size_t t = 0; t < Weights.size(); ++t) Offsets[t] = Dy[t] * step + Dx[t];
  }
};

LineTaps TapsOf(const cv::Mat& kernel) {
  LineTaps taps;
  const int cy = kernel.rows / 2, cx = kernel.cols / 2;
  for (int r = 0; r < kernel.rows; ++r)
    for (int c = 0; c < kernel.cols; ++c) {
      const float w = kernel.at<float>(r, c);
      if (w == 0.0f) continue;
      taps.Dy.push_back(r - cy);
      taps.Dx.push_back(c - cx);
      taps.Weights.push_back(w);
    }
  return taps;
}

int ReachOf(const std::vector<LineTaps>& sets) {
  int reach = 0;
  for (const LineTaps& taps : sets)
    for (size_t t = 0; t < taps.Weights.size(); ++t)
      reach = std::max({reach, std::abs(taps.Dy[t]), std::abs(taps.Dx[t])});
  return reach;
}

// Eight floats (or comparison results) at any float's address. Typedefs, not alias declarations:
// clang keeps a vector's natural 32-byte alignment for the latter.
typedef float Lanes8 __attribute__((vector_size(32), aligned(4), may_alias));
typedef int Mask8 __attribute__((vector_size(32), aligned(4), may_alias));

inline const Lanes8& LanesAt(const float* p) { return *reinterpret_cast<const Lanes8*>(p); }
inline Lanes8& LanesAt(float* p) { return *reinterpret_cast<Lanes8*>(p); }

// For x in [0, width), width a multiple of 8: the sum over the taps, in order, of
// weight * centre[x + offset], written to out[x] or (`bAdd`) added to it. 64 columns at a time,
// then 8. Also made for processors with fused multiply-adds and wider vectors.
__attribute__((target_clones("fma", "default"))) void SumTaps(const float* centre,
                                                              const LineTaps& taps, int width,
                                                              bool bAdd, float* out) {
  const size_t count = taps.Weights.size();
  const float* weights = taps.Weights.data();
  const ptrdiff_t* offsets = taps.Offsets.data();
  constexpr int kBlock = 8;
  int x = 0;
  for (; x + 8 * kBlock <= width; x += 8 * kBlock) {
    Lanes8 sums[kBlock] = {};
    for (size_t t = 0; t < count; ++t) {
      const float* p = centre + x + offsets[t];
      const float w = weights[t];
#pragma GCC unroll 8
      for (int b = 0; b < kBlock; ++b) sums[b] += w * LanesAt(p + 8 * b);
    }
#pragma GCC unroll 8
    for (int b = 0; b < kBlock; ++b) {
      Lanes8& to = LanesAt(out + x + 8 * b);
      to = bAdd ? to + sums[b] : sums[b];
    }
  }
  for (; x < width; x += 8) {
    Lanes8 sum = {};
    for (size_t t = 0; t < count; ++t) sum += weights[t] * LanesAt(centre + x + offsets[t]);
    Lanes8& to = LanesAt(out + x);
    to = bAdd ? to + sum : sum;
  }
}

// For x in [0, width), width a multiple of 8: where response[x] > best[x], best[x] becomes
// response[x] and chosen[x] becomes `index`.
__attribute__((target_clones("fma", "default"))) void TakeStrongest(const float* response,
                                                                    float index, int width,
                                                                    float* best, float* chosen) {
  const Lanes8 lanes = Lanes8{} + index;
  for (int x = 0; x < width; x += 8) {
    const Mask8 bStronger = LanesAt(response + x) > LanesAt(best + x);
    LanesAt(best + x) = bStronger ? LanesAt(response + x) : LanesAt(best + x);
    LanesAt(chosen + x) = bStronger ? lanes : LanesAt(chosen + x);
  }
}

// out[x] = gradient[x] where direction[x] is `index`, else 0, for x in [0, count), count a
// multiple of 8. Whether any out[x] is not 0.
__attribute__((target_clones("fma", "default"))) bool Classify(const float* gradient,
                                                               const float* direction,
                                                               float index, size_t count,
                                                               float* out) {
  const Lanes8 lanes = Lanes8{} + index;
  Mask8 any = {};
  for (size_t x = 0; x < count; x += 8) {
    const Mask8 value = (LanesAt(direction + x) == lanes) &
                        reinterpret_cast<const Mask8&>(LanesAt(gradient + x));
    any |= value;
    LanesAt(out + x) = reinterpret_cast<const Lanes8&>(value);
  }
  bool bAny = false;
  for (int lane = 0; lane < 8; ++lane) bAny |= any[lane] != 0;
  return bAny;
}

// Where each padded place reads from under cv::BORDER_DEFAULT: [0, length) for the places
// [-pad, length + pad + extra).
std::vector<int> ReflectedPlaces(int length, int pad, int extra) {
  std::vector<int> places(static_cast<size_t>(length + 2 * pad + extra));
  for (size_t i = 0; i < places.size(); ++i)
    places[i] = cv::borderInterpolate(int(i) - pad, length, cv::BORDER_DEFAULT);
  return places;
}

// A float picture padded as cv::BORDER_DEFAULT pads it, by the places of `rowOf` and `columnOf`.
template <class T>
cv::Mat Padded(const cv::Mat& picture, const std::vector<int>& rowOf,
               const std::vector<int>& columnOf) {
  cv::Mat padded(int(rowOf.size()), int(columnOf.size()), CV_32F);
  ForRows(padded.rows, Schedule::Fast, [&](int begin, int end) {
    for (int r = begin; r < end; ++r) {
      const T* in = picture.ptr<T>(rowOf[size_t(r)]);
      float* out = padded.ptr<float>(r);
      for (size_t c = 0; c < columnOf.size(); ++c) out[c] = float(in[columnOf[c]]);
    }
  });
  return padded;
}

// The sum of the drawn strokes on the fast schedule. The pictures are padded by the weights'
// reach on every side, and at the right to whole vectors past the last column.
cv::Mat SumStrokesFast(const cv::Mat& gradient, int k, int n, const BesideStrokes& beside) {
  const int rows = gradient.rows;
  const int cols = gradient.cols;
  std::vector<LineTaps> classify(static_cast<size_t>(n)), draw(static_cast<size_t>(n));
  const cv::Mat line = LineKernel(k, 1), wide = LineKernel(k, 3);
  ForTasks(2 * n, Schedule::Fast, [&](int t) {
    const int i = t % n;
    if (t < n)
      classify[size_t(i)] = TapsOf(RotateKernel(line, 180.0 * i / n));
    else
      draw[size_t(i)] = TapsOf(RotateKernel(wide, 180 * i / n));
  });
  const int pad = std::max(ReachOf(classify), ReachOf(draw));
  const int width8 = (cols + 7) / 8 * 8;
  const int paddedCols = (cols + 2 * pad + 8 + 7) / 8 * 8;
  const std::vector<int> columnOf = ReflectedPlaces(cols, pad, paddedCols - cols - 2 * pad);
  const std::vector<int> rowOf = ReflectedPlaces(rows, pad, 0);
  for (LineTaps& taps : classify) taps.Place(paddedCols);
  for (LineTaps& taps : draw) taps.Place(paddedCols);
  const cv::Mat padded = Padded<uchar>(gradient, rowOf, columnOf);

  // Each pixel's direction (as a float): the first of the strongest responses.
  cv::Mat direction(rows, width8, CV_32F);
  constexpr int kClassifyRows = 16;
  const int classifyStripes = (rows + kClassifyRows - 1) / kClassifyRows;
  const int firstStripe = beside.First ? 1 : 0;
  ForTasks(classifyStripes + firstStripe, Schedule::Fast, [&](int task) {
    if (task < firstStripe) {
      beside.First();
      return;
    }
    const int stripe = task - firstStripe;
    std::vector<float> response(static_cast<size_t>(width8)), best(static_cast<size_t>(width8));
    for (int r = stripe * kClassifyRows; r < std::min(rows, (stripe + 1) * kClassifyRows); ++r) {
      float* chosen = direction.ptr<float>(r);
      std::fill(best.begin(), best.end(), -1.0f);
      std::fill(chosen, chosen + width8, 0.0f);
      for (int i = 0; i < n; ++i) {
        SumTaps(padded.ptr<float>(r + pad) + pad, classify[size_t(i)], width8, false,
                response.data());
        TakeStrongest(response.data(), float(i), width8, best.data(), chosen);
      }
    }
  });
  const cv::Mat paddedDirection = Padded<float>(direction, rowOf, columnOf);

  // Drawn in stripes of rows: per direction the classified picture of the stripe and its reach
  // (the gradient where the pixel took that direction, else 0), its strokes added to the sum
  // direction after direction.
  cv::Mat sum = cv::Mat::zeros(rows, width8, CV_32F);
  const int drawRows = std::max(32, pad);
  const int drawStripes = (rows + drawRows - 1) / drawRows;
  const int secondStripe = beside.Second ? 1 : 0;
  ForTasks(drawStripes + secondStripe, Schedule::Fast, [&](int task) {
    if (task < secondStripe) {
      beside.Second();
      return;
    }
    const int begin = (task - secondStripe) * drawRows;
    const int end = std::min(rows, begin + drawRows);
    cv::Mat classified(end - begin + 2 * pad, paddedCols, CV_32F);
    const size_t count = classified.total();
    const float* g = padded.ptr<float>(begin);
    const float* d = paddedDirection.ptr<float>(begin);
    float* out = classified.ptr<float>(0);
    for (int i = 0; i < n; ++i) {
      if (!Classify(g, d, float(i), count, out)) continue;
      for (int r = begin; r < end; ++r)
        SumTaps(classified.ptr<float>(r - begin + pad) + pad, draw[size_t(i)], width8, true,
                sum.ptr<float>(r));
    }
  });
  return sum.colRange(0, cols);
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
                     Schedule schedule, const BesideStrokes& beside) {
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

  // One response per direction, so that any number of directions works alike; classified by
  // angles of exact fractions of a half turn, drawn by angles of whole degrees.
  const int k = StrokeHalfLength(halfLength, rows, cols);
  const int n = std::max(directions, 0);
  cv::Mat sum = schedule == Schedule::Fast ? SumStrokesFast(gradient, k, n, beside)
                                           : SumStrokesStraight(gradient, k, n, beside);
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
