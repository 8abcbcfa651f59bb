// Pencil drawings in grey and in colour: a stroke layer times a tone layer rendered with the
// caller's paper texture.
#include "filter/pencil.h"

#include "base/Frame.h"
#include "base/ToneMap.h"
#include "quillmark.h"

#include <opencv2/core/hal/hal.hpp>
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

// cv::filter2D of a one-channel 8-bit or float picture into 32-bit float with kernels of one size
// (centred anchor, delta 0, cv::BORDER_DEFAULT) where OpenCV takes its Fourier path, worked as
// that path works it, value for value: the picture in tiles, each tile's spectrum times the
// kernel's, transformed back. The tiles are independent, so they may run side by side; and with
// several kernels over one picture each tile's spectrum is made once.
class TiledCorrelation {
 public:
  // Whether cv::filter2D takes the Fourier path (and this plan holds) for the picture, its depth
  // and the kernel size. Otherwise the caller filters with cv::filter2D.
  static bool Applies(cv::Size image, int depth, cv::Size kernel) {
    const bool bLargerThreshold = cv::checkHardwareSupport(CV_CPU_SSE3) && depth == CV_32F;
    return kernel.area() >= (bLargerThreshold ? 130 : 50) && image.width >= kernel.width &&
           image.height >= kernel.height && (depth == CV_8U || depth == CV_32F);
  }

  TiledCorrelation(cv::Size image, int depth, cv::Size kernel)
      : Image(image), Kernel(kernel), Depth(depth > CV_8S ? CV_64F : CV_32F) {
    const double blockScale = 4.5;
    const int minBlockSize = 256;
    Block.width = std::min(
        std::max(cvRound(kernel.width * blockScale), minBlockSize - kernel.width + 1), image.width);
    Block.height =
        std::min(std::max(cvRound(kernel.height * blockScale), minBlockSize - kernel.height + 1),
                 image.height);
    Dft.width = std::max(cv::getOptimalDFTSize(Block.width + kernel.width - 1), 2);
    Dft.height = cv::getOptimalDFTSize(Block.height + kernel.height - 1);
    QM_ASSERT(Dft.width > 0 && Dft.height > 0, "GetStrokeMap");
    Block.width = std::min(Dft.width - kernel.width + 1, image.width);
    Block.height = std::min(Dft.height - kernel.height + 1, image.height);
    TilesX = (image.width + Block.width - 1) / Block.width;
    TilesY = (image.height + Block.height - 1) / Block.height;
  }

  int Tiles() const { return TilesX * TilesY; }

  cv::Mat Spectrum(const cv::Mat& kernel) const {
    cv::Mat spectrum = cv::Mat::zeros(Dft, Depth);
    cv::Mat corner = spectrum(cv::Rect(0, 0, kernel.cols, kernel.rows));
    kernel.convertTo(corner, Depth);
    cv::hal::DFT2D::create(Dft.width, Dft.height, Depth, 1, 1, CV_HAL_DFT_IS_INPLACE, kernel.rows)
        ->apply(spectrum.data, spectrum.step, spectrum.data, spectrum.step);
    return spectrum;
  }

  // Tile `tile` of the correlations of `image` with the `count` kernels of `spectra`, written into
  // the same tile of `outputs` (32-bit float matrices of the picture's size).
  void Tile(int tile, const cv::Mat& image, const cv::Mat* spectra, cv::Mat* outputs,
            int count) const {
    const int x = (tile % TilesX) * Block.width;
    const int y = (tile / TilesX) * Block.height;
    const cv::Size part(std::min(Block.width, Image.width - x),
                        std::min(Block.height, Image.height - y));
    const cv::Size span(part.width + Kernel.width - 1, part.height + Kernel.height - 1);
    const int x0 = x - Kernel.width / 2, y0 = y - Kernel.height / 2;
    const int x1 = std::max(0, x0), y1 = std::max(0, y0);
    const int x2 = std::min(Image.width, x0 + span.width);
    const int y2 = std::min(Image.height, y0 + span.height);
    cv::Mat spectrum = cv::Mat::zeros(Dft, Depth);
    cv::Mat spanned = spectrum(cv::Rect(0, 0, span.width, span.height));
    cv::Mat inside = spectrum(cv::Rect(x1 - x0, y1 - y0, x2 - x1, y2 - y1));
    image(cv::Range(y1, y2), cv::Range(x1, x2)).convertTo(inside, Depth);
    if (x2 - x1 < span.width || y2 - y1 < span.height)
      cv::copyMakeBorder(inside, spanned, y1 - y0, spanned.rows - inside.rows - (y1 - y0), x1 - x0,
                         spanned.cols - inside.cols - (x1 - x0),
                         cv::BORDER_DEFAULT | cv::BORDER_ISOLATED);
    const bool bFullHeight = part.height == Block.height;
    if (bFullHeight)
      cv::hal::DFT2D::create(Dft.width, Dft.height, Depth, 1, 1, CV_HAL_DFT_IS_INPLACE,
                             Block.height + Kernel.height - 1)
          ->apply(spectrum.data, spectrum.step, spectrum.data, spectrum.step);
    else
      cv::dft(spectrum, spectrum, 0, span.height);
    const cv::Ptr<cv::hal::DFT2D> inverse =
        bFullHeight
            ? cv::hal::DFT2D::create(Dft.width, Dft.height, Depth, 1, 1,
                                     CV_HAL_DFT_IS_INPLACE | CV_HAL_DFT_INVERSE | CV_HAL_DFT_SCALE,
                                     Block.height)
            : nullptr;
    cv::Mat product;
    for (int k = 0; k < count; ++k) {
      cv::mulSpectrums(spectrum, spectra[k], product, 0, true);
      if (bFullHeight)
        inverse->apply(product.data, product.step, product.data, product.step);
      else
        cv::dft(product, product, cv::DFT_INVERSE + cv::DFT_SCALE, part.height);
      cv::Mat out = outputs[k](cv::Rect(x, y, part.width, part.height));
      product(cv::Rect(0, 0, part.width, part.height)).convertTo(out, CV_32F, 1, 0);
    }
  }

 private:
  cv::Size Image, Kernel;
  int Depth;  // of the spectra
  cv::Size Block, Dft;
  int TilesX = 0, TilesY = 0;
};

// out[i] = cv::filter2D of the picture of direction i with `kernel` padded and turned by
// angles[i] (32-bit float, centred anchor, delta 0, default border) for every direction, and
// `beside` (when given) as one more task. `pictures` holds one picture for all directions or one
// per direction. The fast schedule makes the filterings side by side, in the Fourier path's tiles
// where cv::filter2D takes that path, a shared picture's tile spectra made once for all directions.
void FilterDirections(const std::vector<cv::Mat>& pictures, const cv::Mat& kernel,
                      const std::vector<double>& angles, Schedule schedule,
                      const std::function<void()>& beside, std::vector<cv::Mat>& out) {
  const int n = static_cast<int>(angles.size());
  const bool bShared = pictures.size() == 1;
  const auto pictureOf = [&](int i) -> const cv::Mat& {
    return pictures[bShared ? 0 : static_cast<size_t>(i)];
  };
  out.assign(static_cast<size_t>(n), cv::Mat());
  const cv::Size padded(kernel.cols + 40, kernel.rows + 40);
  if (schedule == Schedule::Fast && n > 0 &&
      TiledCorrelation::Applies(pictureOf(0).size(), pictureOf(0).depth(), padded)) {
    const TiledCorrelation plan(pictureOf(0).size(), pictureOf(0).depth(), padded);
    std::vector<cv::Mat> spectra(static_cast<size_t>(n));
    ForTasks(n, schedule, [&](int i) {
      spectra[size_t(i)] = plan.Spectrum(RotateKernel(kernel, angles[size_t(i)]));
      out[size_t(i)].create(pictureOf(0).size(), CV_32F);
    });
    // One task a tile for all directions of a shared picture, else one a tile and direction.
    const int tasks = bShared ? plan.Tiles() : plan.Tiles() * n;
    ForTasks(beside ? tasks + 1 : tasks, schedule, [&](int t) {
      if (t == tasks) {
        beside();
      } else if (bShared) {
        plan.Tile(t, pictures[0], spectra.data(), out.data(), n);
      } else {
        const size_t i = size_t(t % n);
        plan.Tile(t / n, pictures[i], &spectra[i], &out[i], 1);
      }
    });
    return;
  }
  ForTasks(beside ? n + 1 : n, schedule, [&](int i) {
    if (i == n) {
      beside();
      return;
    }
    cv::filter2D(pictureOf(i), out[size_t(i)], CV_32F, RotateKernel(kernel, angles[size_t(i)]),
                 cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
  });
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

  const int k = StrokeHalfLength(halfLength, rows, cols);
  cv::Mat kernel = cv::Mat::zeros(2 * k + 1, 2 * k + 1, CV_32F);
  kernel.row(k).setTo(1.0f);

  // One response per direction, so that any number of directions works alike, by angles of
  // exact fractions of a half turn.
  const int n = std::max(directions, 0);
  std::vector<double> angles(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) angles[size_t(i)] = 180.0 * i / n;
  std::vector<cv::Mat> responses;
  FilterDirections({gradient}, kernel, angles, schedule, beside.First, responses);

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
  // Drawn by angles of whole degrees.
  for (int i = 0; i < n; ++i) angles[size_t(i)] = 180 * i / n;
  std::vector<cv::Mat> drawn;
  FilterDirections(responses, kernel, angles, schedule, beside.Second, drawn);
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
