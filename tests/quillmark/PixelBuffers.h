// Caller-side pixel buffers for the quillmark tests: generated pictures in any channel count and
// row stride, with the bytes outside B, G, R set to a known value so that stray writes show.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace quillmark::test {

struct PixelBuffer {
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  int Channels = 0;
  std::vector<unsigned char> Bytes;

  unsigned char* Data() { return Bytes.data(); }
  const unsigned char* Data() const { return Bytes.data(); }
  unsigned char& At(int x, int y, int c) {
    return Bytes[static_cast<size_t>(y) * Stride + static_cast<size_t>(x) * Channels + c];
  }
  unsigned char At(int x, int y, int c) const {
    return Bytes[static_cast<size_t>(y) * Stride + static_cast<size_t>(x) * Channels + c];
  }
};

// A buffer of `height` rows of `stride` bytes, every byte `fill`.
inline PixelBuffer MakeBuffer(int width, int height, int channels, int stride, unsigned char fill) {
  PixelBuffer buffer{width, height, stride, channels, {}};
  buffer.Bytes.assign(static_cast<size_t>(stride) * height, fill);
  return buffer;
}

// A deterministic picture with smooth shading, edges and noise; the B, G, R values depend only on
// (x, y, c, seed), so the same picture can be laid out in any channel count and stride. Alpha and
// spare row bytes get values of their own.
inline PixelBuffer MakePicture(int width, int height, int channels, int stride, uint32_t seed = 1) {
  PixelBuffer buffer = MakeBuffer(width, height, channels, stride, 0xA5);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        uint32_t h = seed * 2654435761u ^ (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^
                     (uint32_t(c) * 83492791u);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        const int shade = (x * 9 + y * 5 + c * 40) % 200;
        const int edge = (x > width / 2) == (y > height / 3) ? 40 : 0;
        buffer.At(x, y, c) = static_cast<unsigned char>(shade + edge + int(h % 16));
      }
      if (channels == 4) buffer.At(x, y, 3) = static_cast<unsigned char>(200 + (x + y) % 50);
    }
  }
  return buffer;
}

// The B, G, R bytes of every pixel, row after row.
inline std::vector<unsigned char> BgrBytes(const PixelBuffer& buffer) {
  std::vector<unsigned char> out;
  out.reserve(static_cast<size_t>(buffer.Width) * buffer.Height * 3);
  for (int y = 0; y < buffer.Height; ++y)
    for (int x = 0; x < buffer.Width; ++x)
      for (int c = 0; c < 3; ++c) out.push_back(buffer.At(x, y, c));
  return out;
}

// True when every byte outside the B, G, R bytes of the pixels equals the same byte of `before`.
inline bool OtherBytesKept(const PixelBuffer& buffer, const PixelBuffer& before) {
  for (int y = 0; y < buffer.Height; ++y) {
    for (size_t i = 0; i < size_t(buffer.Stride); ++i) {
      const bool bgr = i < size_t(buffer.Width) * buffer.Channels && i % buffer.Channels < 3;
      const size_t at = size_t(y) * buffer.Stride + i;
      if (!bgr && buffer.Bytes[at] != before.Bytes[at]) return false;
    }
  }
  return true;
}

}  // namespace quillmark::test
