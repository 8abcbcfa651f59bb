// Loops over float rows written once for both SIMD vectors (OpenCV's universal intrinsics) and
// single floats: the body takes a lane type and a start column, and uses the same operations in
// the same order either way, so every element comes out the same whether a vector or the scalar
// tail computed it. Internal to the library.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/core/hal/intrin.hpp>

#include <algorithm>
#include <cmath>

namespace quillmark::lanes {

// One float at a time.
struct Single {
  using V = float;
  static constexpr int Width = 1;
  static V Load(const float* p) { return *p; }
  static void Store(float* p, V v) { *p = v; }
  static V All(float v) { return v; }
  // Three interleaved channels.
  static void Load3(const float* p, V& a, V& b, V& c) {
    a = p[0];
    b = p[1];
    c = p[2];
  }
  static void Store3(float* p, V a, V b, V c) {
    p[0] = a;
    p[1] = b;
    p[2] = c;
  }
};

inline float Abs(float v) { return std::fabs(v); }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Max(float a, float b) { return std::max(a, b); }
inline float Min(float a, float b) { return std::min(a, b); }
inline float Select(bool mask, float a, float b) { return mask ? a : b; }

#if CV_SIMD
// As many floats as a SIMD register of the build holds.
struct Vector {
  using V = cv::v_float32;
  static constexpr int Width = cv::v_float32::nlanes;
  static V Load(const float* p) { return cv::vx_load(p); }
  static void Store(float* p, const V& v) { cv::v_store(p, v); }
  static V All(float v) { return cv::vx_setall_f32(v); }
  static void Load3(const float* p, V& a, V& b, V& c) { cv::v_load_deinterleave(p, a, b, c); }
  static void Store3(float* p, const V& a, const V& b, const V& c) {
    cv::v_store_interleave(p, a, b, c);
  }
};

inline cv::v_float32 Abs(const cv::v_float32& v) { return cv::v_abs(v); }
inline cv::v_float32 Sqrt(const cv::v_float32& v) { return cv::v_sqrt(v); }
inline cv::v_float32 Max(const cv::v_float32& a, const cv::v_float32& b) { return cv::v_max(a, b); }
inline cv::v_float32 Min(const cv::v_float32& a, const cv::v_float32& b) { return cv::v_min(a, b); }
inline cv::v_float32 Select(const cv::v_float32& mask, const cv::v_float32& a,
                            const cv::v_float32& b) {
  return cv::v_select(mask, a, b);
}
#endif

// Runs body(Lane{}, x) for x = 0, Width, 2 Width, ... while a whole vector fits in [0, n), then
// body(Single{}, x) for the rest.
template <class Body>
void ForColumns(int n, Body&& body) {
  int x = 0;
#if CV_SIMD
  for (; x + Vector::Width <= n; x += Vector::Width) body(Vector{}, x);
#endif
  for (; x < n; ++x) body(Single{}, x);
}

}  // namespace quillmark::lanes
