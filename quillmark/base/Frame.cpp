// Buffer checks, source wrapping and result writing shared by every export.
#include "base/Frame.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace quillmark {

void RaiseAssert(const char* expr, const char* func, const char* file, int line) {
  cv::error(cv::Error::StsAssert, expr, func, file, line);
  std::abort();  // cv::error never returns
}


int LargerSide(const cv::Mat& image) { return std::max(image.rows, image.cols); }

bool KernelFits(double size, const cv::Mat& image) {
  return std::isfinite(size) && size <= std::max(2.0 * LargerSide(image) + 1.0, kSmallKernel);
}

bool SigmaFits(double sigma, const cv::Mat& image) {
  return std::isfinite(sigma) && KernelFits(6.0 * std::fabs(sigma) + 1.0, image);
}

ImageBuffer CheckBuffer(const char* func, const unsigned char* data, int width, int height,
                        int stride) {
  // Checked before any division or access: a zero width would divide by zero, and a channel count
  // other than 3 or 4 would make the filters read and write past the caller's rows.
  QM_ASSERT(data != nullptr, func);
  QM_ASSERT(width > 0, func);
  QM_ASSERT(height > 0, func);
  const int channels = stride / width;
  QM_ASSERT(channels == 3 || channels == 4, func);
  return ImageBuffer{data, width, height, stride, channels};
}

ImageHead CheckHead(const char* func, const unsigned char* src, unsigned char* dst, int width,
                    int height, int stride) {
  const ImageBuffer source = CheckBuffer(func, src, width, height, stride);
  QM_ASSERT(dst != nullptr, func);
  return ImageHead{source, dst};
}

cv::Mat WrapBuffer(const ImageBuffer& buffer) {
  // The matrix never writes through this header; OpenCV only takes a non-const pointer.
  return cv::Mat(buffer.Height, buffer.Width, CV_8UC(buffer.Channels),
                 const_cast<unsigned char*>(buffer.Data), static_cast<size_t>(buffer.Stride));
}

cv::Mat WrapSource(const ImageBuffer& source) {
  const cv::Mat wrapped = WrapBuffer(source);
  if (source.Channels != 4) return wrapped;
  cv::Mat bgr;
  cv::cvtColor(wrapped, bgr, cv::COLOR_BGRA2BGR);
  return bgr;
}

cv::Mat DirectDestination(const ImageHead& head) {
  const ImageBuffer& source = head.Source;
  if (source.Channels != 3) return cv::Mat();
  // The bytes each buffer spans, from its first pixel to the end of its last row's pixels.
  const size_t span = size_t(source.Height - 1) * size_t(source.Stride) + size_t(source.Width) * 3;
  const auto from = [](const unsigned char* p) { return reinterpret_cast<uintptr_t>(p); };
  const uintptr_t sourceStart = from(source.Data), destinationStart = from(head.Destination);
  if (sourceStart < destinationStart + span && destinationStart < sourceStart + span)
    return cv::Mat();
  return cv::Mat(source.Height, source.Width, CV_8UC3, head.Destination,
                 static_cast<size_t>(source.Stride));
}

namespace {

// One row of a result into one row of the destination, `step` bytes a destination pixel.
void WriteRow(const unsigned char* in, unsigned char* out, int cols, size_t step, bool bGrey) {
  if (bGrey) {
    for (int x = 0; x < cols; ++x, out += step) out[0] = out[1] = out[2] = in[x];
    return;
  }
  for (int x = 0; x < cols; ++x, out += step, in += 3) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
  }
}

}  // namespace

void WriteResult(const cv::Mat& result, const ImageHead& head, Schedule schedule) {
  // A result of another size or type would be written past the caller's rows or misread.
  QM_ASSERT(result.rows == head.Source.Height && result.cols == head.Source.Width, "WriteResult");
  QM_ASSERT(result.type() == CV_8UC3 || result.type() == CV_8UC1, "WriteResult");
  const size_t stride = static_cast<size_t>(head.Source.Stride);
  const size_t step = static_cast<size_t>(head.Source.Channels);
  const bool bGrey = result.channels() == 1;
  const int cols = result.cols;
  unsigned char* const destination = head.Destination;
  // B, G, R into three-channel pixels: each row's bytes lie back to back on both sides.
  const bool bRowCopy = schedule == Schedule::Fast && !bGrey && step == 3;
  const Stripes stripes = Stripes::OfBytes(double(cols) * step * 2);
  ForRows(result.rows, schedule, stripes, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const unsigned char* in = result.ptr<unsigned char>(y);
      unsigned char* out = destination + static_cast<size_t>(y) * stride;
      if (bRowCopy)
        // A result may be the source itself, and the source may be the destination.
        std::memmove(out, in, static_cast<size_t>(cols) * 3);
      else
        WriteRow(in, out, cols, step, bGrey);
    }
  });
}


cv::Mat ReadPicture(const char* fileName, int flags) {
  return cv::imread(fileName, flags | cv::IMREAD_IGNORE_ORIENTATION);
}

}  // namespace quillmark
