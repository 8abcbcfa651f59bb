// The frame every export runs in: checking the caller's buffers, wrapping the source as a B, G, R
// matrix, and copying a finished result into the destination. Internal to the library.
#pragma once

#include "base/Schedule.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <exception>
#include <new>

namespace quillmark {

// Raises the library's own error: cv::Exception with code -215, `expr` as message, `func` as the
// function name.
[[noreturn]] void RaiseAssert(const char* expr, const char* func, const char* file, int line);


// The library's assertion: on failure -215 with the condition's text and the given function name.
#define QM_ASSERT(expr, func)                                               \
  do {                                                                      \
    if (!(expr)) ::quillmark::RaiseAssert(#expr, func, __FILE__, __LINE__); \
  } while (false)

// What a picture can use: a kernel, window or radius reaching past twice its larger side adds
// nothing but time and memory, so the exports refuse one (-215) before they allocate or loop.
int LargerSide(const cv::Mat& image);
// True when a kernel `size` pixels across is finite and at most 2 * LargerSide + 1 (on small
// pictures at most kSmallKernel, which costs nothing).
constexpr double kSmallKernel = 65;
bool KernelFits(double size, const cv::Mat& image);
// True when a Gaussian of this sigma (OpenCV derives a kernel of about 6 sigma + 1 for 8-bit
// pictures) fits: finite, and the kernel as KernelFits. The sign is left to OpenCV's checks.
bool SigmaFits(double sigma, const cv::Mat& image);
// The most passes or iterations an export repeats its work.
constexpr int kMaxPasses = 100;

// A caller's pixel buffer after its head passed the checks.
struct ImageBuffer {
  const unsigned char* Data = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  int Channels = 0;  // stride / width: 3 or 4
};

// The checked head of an export: source and destination share width, height and stride.
struct ImageHead {
  ImageBuffer Source;
  unsigned char* Destination = nullptr;
};

// Checks a buffer the caller passes besides the head (a texture): non-null, width and height
// above 0, stride / width of 3 or 4. Raises -215 naming `func` otherwise.
ImageBuffer CheckBuffer(const char* func, const unsigned char* data, int width, int height,
                        int stride);

// Checks the common head (the source as CheckBuffer does, and a non-null destination).
ImageHead CheckHead(const char* func, const unsigned char* src, unsigned char* dst, int width,
                    int height, int stride);

// The buffer as a matrix of its own channel count, sharing the caller's memory (read only).
cv::Mat WrapBuffer(const ImageBuffer& buffer);

// The source as an 8-bit B, G, R matrix: a header over the caller's memory for three channels,
// a new matrix without alpha for four. Never write into it.
cv::Mat WrapSource(const ImageBuffer& source);

// Copies an 8-bit result of one or three channels and the head's size into the destination's
// B, G, R bytes (a grey value into all three); alpha and spare row bytes keep their value.
void WriteResult(const cv::Mat& result, const ImageHead& head, Schedule schedule = Schedule::Fast);

// Runs an export's body so that only cv::Exception leaves it, as the header promises: an
// allocation failure becomes cv::Error::StsNoMem and another standard exception StsError, both
// naming the export.
template <class Body>
void Guarded(const char* func, Body&& body) {
  try {
    body();
  } catch (const cv::Exception&) {
    throw;
  } catch (const std::bad_alloc&) {
    cv::error(cv::Error::StsNoMem, "out of memory", func, __FILE__, __LINE__);
  } catch (const std::exception& error) {
    cv::error(cv::Error::StsError, error.what(), func, __FILE__, __LINE__);
  }
}

// The destination as an 8-bit B, G, R matrix over the caller's memory that a filter may write its
// result into straight away: when its pixels have three channels and its bytes do not overlap
// the source's. Empty otherwise.
cv::Mat DirectDestination(const ImageHead& head);

// The flow of an export whose filter is one OpenCV step writing into an output matrix:
// `filter(image, out)` writes its result into `out`. Where the destination allows it, `out` is
// the destination itself, so the result is not copied once more; otherwise (or when the step
// made a matrix of its own) the result goes through WriteResult. The step must check its
// arguments before it writes anything, as OpenCV's do, so that a refused call leaves the
// destination as it was.
template <class Filter>
void RunFilterInto(const char* func, const unsigned char* src, unsigned char* dst, int width,
                   int height, int stride, Filter&& filter) {
  Guarded(func, [&] {
    const ImageHead head = CheckHead(func, src, dst, width, height, stride);
    const cv::Mat image = WrapSource(head.Source);
    const cv::Mat direct = DirectDestination(head);
    cv::Mat result = direct;
    filter(image, result);
    if (direct.empty() || result.data != direct.data) WriteResult(result, head);
  });
}

// The flow of an export with the common head: check, wrap, filter, write. `filter` takes the
// B, G, R matrix and returns the result matrix.
template <class Filter>
void RunFilter(const char* func, const unsigned char* src, unsigned char* dst, int width,
               int height, int stride, Filter&& filter) {
  RunFilterInto(func, src, dst, width, height, stride,
                [&](const cv::Mat& image, cv::Mat& result) { result = filter(image); });
}

// cv::imread that leaves the picture as stored (no turning by its EXIF orientation), as the
// filters expect of their texture files.
cv::Mat ReadPicture(const char* fileName, int flags);

}  // namespace quillmark
