// Texture overlays: a texture picture from the working folder, stretched over the picture and
// combined with it by screen, overlay or soft light under a strength in percent.
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace quillmark {
namespace {

// The texture file stretched to the image's size, as floats in 0..1.
cv::Mat ReadTexture(const char* fileName, const cv::Mat& image, const char* func) {
  cv::Mat texture = ReadPicture(fileName, cv::IMREAD_COLOR);
  // A missing or undecodable texture is refused by name before anything is computed.
  QM_ASSERT(!texture.empty(), func);
  cv::resize(texture, texture, cv::Size(image.cols, image.rows), 0, 0, cv::INTER_LINEAR);
  texture.convertTo(texture, CV_32FC3, 1.0 / 255, 0);
  return texture;
}

cv::Mat ToFloat(const cv::Mat& image) {
  cv::Mat out;
  image.convertTo(out, CV_32FC3, 1.0 / 255, 0);
  return out;
}

cv::Mat ToBytes(cv::Mat& result) {
  result.convertTo(result, CV_8UC3, 255.0, 0);
  return result;
}

cv::Mat Screen(const cv::Mat& x, const cv::Mat& t) {
  cv::Mat product;
  cv::multiply(x, t, product, 1.0);
  return x + t - product;
}

// Per channel: 2 x t below one half, 1 - 2 (1 - x)(1 - t) from one half on; x is `r`, in place.
void OverlayInPlace(cv::Mat& r, const cv::Mat& t) {
  for (int y = 0; y < t.rows; ++y) {
    float* out = r.ptr<float>(y);
    const float* tex = t.ptr<float>(y);
    for (int i = 0; i < t.cols * 3; ++i) {
      const float x = out[i];
      out[i] = x < 0.5f ? 2.0f * x * tex[i] : 1.0f - 2.0f * (1.0f - x) * (1.0f - tex[i]);
    }
  }
}

// Per channel, k = 2 t - 1: x + k (x - x^2) for t below one half, x + k (sqrt x - x) from one
// half on; x is `r`, in place.
void SoftLightInPlace(cv::Mat& r, const cv::Mat& t) {
  for (int y = 0; y < t.rows; ++y) {
    float* out = r.ptr<float>(y);
    const float* tex = t.ptr<float>(y);
    for (int i = 0; i < t.cols * 3; ++i) {
      const float x = out[i];
      const float k = 2.0f * tex[i] - 1.0f;
      out[i] = tex[i] < 0.5f ? x + k * (x - x * x) : x + k * (std::sqrt(x) - x);
    }
  }
}

cv::Mat Mix(const cv::Mat& r, const cv::Mat& a, float s) {
  return r * s / 100.0 + a * (100.0f - s) / 100.0;
}

void CheckStrength(float strength, const char* func) {
  // Any finite percentage extrapolates; a NaN or infinite one would reach the 8-bit conversion.
  QM_ASSERT(std::isfinite(strength), func);
}

cv::Mat XingMang(const cv::Mat& image, float s) {
  CheckStrength(s, "VudoXingMang");
  const cv::Mat t = ReadTexture("vudo_xingmang.jpg", image, "VudoXingMang");
  const cv::Mat a = ToFloat(image);
  cv::Mat r = a.clone();
  SoftLightInPlace(r, t);
  r = Mix(r, a, s);
  return ToBytes(r);
}

cv::Mat CaiQian(const cv::Mat& image, float s) {
  CheckStrength(s, "VudoCQ");
  const cv::Mat t = ReadTexture("vudo_caiqian.jpg", image, "VudoCQ");
  const cv::Mat a = ToFloat(image);
  cv::Mat r = Screen(a, t);
  OverlayInPlace(r, t);
  r = Mix(r, a, s);
  return ToBytes(r);
}

cv::Mat LifeSketch(const cv::Mat& image, float s) {
  CheckStrength(s, "VudoLifeSketch");
  cv::Mat grey;
  cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
  cv::cvtColor(grey, grey, cv::COLOR_GRAY2BGR);
  cv::Mat t = ReadTexture("vudo_LifeSketch_wenli2.jpg", image, "VudoLifeSketch");
  cv::Mat a = ToFloat(image);
  const cv::Mat g = ToFloat(grey);
  a = (a * (100.0f - s) + g * s) / 100.0;
  t = t * s / 100.0;
  cv::Mat r = Screen(a, t);
  return ToBytes(r);
}

cv::Mat OilCanvas(const cv::Mat& image, float s) {
  CheckStrength(s, "VudoOilPaint");
  const cv::Mat t = ReadTexture("vudo_yhwl.jpg", image, "VudoOilPaint");
  const cv::Mat a = ToFloat(image);
  cv::Mat r = a.clone();
  OverlayInPlace(r, t);
  r = Mix(r, a, s);
  return ToBytes(r);
}

cv::Mat Snow(const cv::Mat& image, float s) {
  CheckStrength(s, "VudoSnow");
  cv::Mat t = ReadTexture("vudo_xueye.jpg", image, "VudoSnow");
  const cv::Mat a = ToFloat(image);
  t = t * s / 100.0;
  cv::Mat r = Screen(a, t);
  return ToBytes(r);
}

}  // namespace
}  // namespace quillmark

using quillmark::RunFilter;

extern "C" {

void QM_CALL VudoCQ(const unsigned char* src, unsigned char* dst, int width, int height, int stride,
                    float strength) {
  RunFilter("VudoCQ", src, dst, width, height, stride,
            [&](const cv::Mat& image) { return quillmark::CaiQian(image, strength); });
}

void QM_CALL VudoLifeSketch(const unsigned char* src, unsigned char* dst, int width, int height,
                            int stride, float strength) {
  RunFilter("VudoLifeSketch", src, dst, width, height, stride,
            [&](const cv::Mat& image) { return quillmark::LifeSketch(image, strength); });
}

void QM_CALL VudoSnow(const unsigned char* src, unsigned char* dst, int width, int height,
                      int stride, float strength) {
  RunFilter("VudoSnow", src, dst, width, height, stride,
            [&](const cv::Mat& image) { return quillmark::Snow(image, strength); });
}

void QM_CALL VudoOilPaint(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, float strength) {
  RunFilter("VudoOilPaint", src, dst, width, height, stride,
            [&](const cv::Mat& image) { return quillmark::OilCanvas(image, strength); });
}

void QM_CALL VudoXingMang(const unsigned char* src, unsigned char* dst, int width, int height,
                          int stride, float strength) {
  RunFilter("VudoXingMang", src, dst, width, height, stride,
            [&](const cv::Mat& image) { return quillmark::XingMang(image, strength); });
}

}  // extern "C"
