// Calling an export on a test buffer: the result in a fresh buffer of the same layout, the code of
// a refusal (with the destination checked to be untouched), and matrices over buffers.
#pragma once

#include "PixelBuffers.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <functional>
#include <optional>

namespace quillmark::test {

// An export with its own arguments bound: (src, dst, width, height, stride).
using Filter = std::function<void(const unsigned char*, unsigned char*, int, int, int)>;

inline PixelBuffer Apply(const PixelBuffer& src, const Filter& filter) {
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, src.Channels, src.Stride, 0);
  filter(src.Data(), dst.Data(), src.Width, src.Height, src.Stride);
  return dst;
}

// The error code a filter raises on `src`; the destination must keep its bytes.
inline std::optional<int> RefusalCode(const PixelBuffer& src, const Filter& filter) {
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, src.Channels, src.Stride, 0x5C);
  const PixelBuffer before = dst;
  std::optional<int> code;
  try {
    filter(src.Data(), dst.Data(), src.Width, src.Height, src.Stride);
  } catch (const cv::Exception& e) {
    code = e.code;
  }
  EXPECT_EQ(dst.Bytes, before.Bytes) << "destination written";
  return code;
}

// The buffer's pixels as a matrix of its channel count, sharing its memory.
inline cv::Mat AsMat(const PixelBuffer& buffer) {
  return cv::Mat(buffer.Height, buffer.Width, CV_8UC(buffer.Channels),
                 const_cast<unsigned char*>(buffer.Data()), buffer.Stride);
}

// A three-channel buffer holding a copy of an 8-bit B, G, R matrix.
inline PixelBuffer FromMat(const cv::Mat& bgr) {
  PixelBuffer buffer = MakeBuffer(bgr.cols, bgr.rows, 3, bgr.cols * 3, 0);
  cv::Mat view = AsMat(buffer);
  bgr.copyTo(view);
  return buffer;
}

// A uniform three-channel picture.
inline PixelBuffer Uniform(int width, int height, unsigned char b, unsigned char g,
                           unsigned char r) {
  return FromMat(cv::Mat(height, width, CV_8UC3, cv::Scalar(b, g, r)));
}

}  // namespace quillmark::test
