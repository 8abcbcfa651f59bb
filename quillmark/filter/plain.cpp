// The filters that are one OpenCV operation or two: box, Gaussian and median blur, cartoon
// stylisation, inpainting and mosaic.
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cmath>

namespace quillmark {
namespace {

// The reduced picture of a mosaic may hold at most this many pixels (about 768 MiB of B, G, R).
constexpr double kMaxMosaicPixels = double(1 << 28);

void MosaicImage(const cv::Mat& image, float cellSize, cv::Mat& result) {
  // A cell size that is not a positive number, or so small that the reduced picture could not be
  // held, is refused before the float-to-int step that would otherwise be undefined.
  QM_ASSERT(std::isfinite(cellSize) && cellSize > 0.0f, "Mosaic");
  const float reciprocal = 1.0f / cellSize;
  const float reducedWidth = std::floor(static_cast<float>(image.cols) * reciprocal);
  const float reducedHeight = std::floor(static_cast<float>(image.rows) * reciprocal);
  QM_ASSERT(reducedWidth <= kMaxMosaicPixels && reducedHeight <= kMaxMosaicPixels &&
                double(reducedWidth) * double(reducedHeight) <= kMaxMosaicPixels,
            "Mosaic");
  const cv::Size reduced(static_cast<int>(reducedWidth), static_cast<int>(reducedHeight));
  cv::Mat small;
  cv::resize(image, small, reduced, 0, 0, cv::INTER_LINEAR);
  cv::resize(small, result, image.size(), 0, 0, cv::INTER_NEAREST);
}

}  // namespace
}  // namespace quillmark

using quillmark::RunFilterInto;

extern "C" {

void QM_CALL BoxFilter(const unsigned char* src, unsigned char* dst, int width, int height,
                       int stride, int kernelSize) {
  RunFilterInto("BoxFilter", src, dst, width, height, stride,
                [&](const cv::Mat& image, cv::Mat& result) {
                  QM_ASSERT(quillmark::KernelFits(kernelSize, image), "BoxFilter");
                  cv::boxFilter(image, result, -1, cv::Size(kernelSize, kernelSize),
                                cv::Point(-1, -1), true, cv::BORDER_DEFAULT);
                });
}

void QM_CALL Cartoon(const unsigned char* src, unsigned char* dst, int width, int height,
                     int stride, float sigmaS, float sigmaR) {
  RunFilterInto("Cartoon", src, dst, width, height, stride,
                [&](const cv::Mat& image, cv::Mat& result) {
                  cv::stylization(image, result, sigmaS, sigmaR);
                });
}

void QM_CALL GaussFilter(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, double sigma) {
  RunFilterInto("GaussFilter", src, dst, width, height, stride,
                [&](const cv::Mat& image, cv::Mat& result) {
                  QM_ASSERT(quillmark::SigmaFits(sigma, image), "GaussFilter");
                  cv::GaussianBlur(image, result, cv::Size(0, 0), sigma, 0, cv::BORDER_DEFAULT);
                });
}

void QM_CALL MedianFilter(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, int kernelSize) {
  RunFilterInto(
      "MedianFilter", src, dst, width, height, stride,
      [&](const cv::Mat& image, cv::Mat& result) {
        QM_ASSERT(quillmark::KernelFits(kernelSize, image), "MedianFilter");
        cv::medianBlur(image, result, kernelSize);
      });
}

void QM_CALL Mosaic(const unsigned char* src, unsigned char* dst, int width, int height, int stride,
                    float cellSize) {
  RunFilterInto("Mosaic", src, dst, width, height, stride,
                [&](const cv::Mat& image, cv::Mat& result) {
                  quillmark::MosaicImage(image, cellSize, result);
                });
}

void QM_CALL Inpaint(const unsigned char* src, const unsigned char* mask, unsigned char* dst,
                     int width, int height, int stride, int radius, int method) {
  quillmark::Guarded("Inpaint", [&] {
    const quillmark::ImageHead head =
        quillmark::CheckHead("Inpaint", src, dst, width, height, stride);
    const quillmark::ImageBuffer maskBuffer =
        quillmark::CheckBuffer("Inpaint", mask, width, height, stride);
    const cv::Mat image = quillmark::WrapSource(head.Source);
    QM_ASSERT(quillmark::KernelFits(2.0 * radius + 1.0, image), "Inpaint");
    cv::Mat grey;
    cv::cvtColor(quillmark::WrapBuffer(maskBuffer), grey, cv::COLOR_BGR2GRAY);
    // Inpainting copies the source into its output before it checks the method: only a known
    // method may write into the destination directly, so that a refused one leaves it unchanged.
    const bool bKnownMethod = method == cv::INPAINT_NS || method == cv::INPAINT_TELEA;
    const cv::Mat direct = bKnownMethod ? quillmark::DirectDestination(head) : cv::Mat();
    cv::Mat result = direct;
    cv::inpaint(image, grey, result, static_cast<double>(radius), method);
    if (direct.empty() || result.data != direct.data) quillmark::WriteResult(result, head);
  });
}

}  // extern "C"
