// Texture overlays: a texture picture from the working folder, stretched over the picture and
// combined with it by screen, overlay or soft light under a strength in percent.
#include "filter/textureoverlay.h"

#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace quillmark {
namespace {

// The texture file stretched to the image's size, 8-bit B, G, R.
cv::Mat ReadTextureBytes(const char* fileName, const cv::Mat& image, const char* func) {
  cv::Mat texture = ReadPicture(fileName, cv::IMREAD_COLOR);
  // A missing or undecodable texture is refused by name before anything is computed.
  QM_ASSERT(!texture.empty(), func);
  cv::resize(texture, texture, cv::Size(image.cols, image.rows), 0, 0, cv::INTER_LINEAR);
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

// The blends of one value x with the texture value t, as the whole-image steps work them.
inline float ScreenValue(float x, float t) { return (x + t) - x * t; }
// Both sides are worked out and one is taken, which spares the processor a guess per value.
inline float OverlayValue(float x, float t) {
  const float below = 2.0f * x * t;
  const float above = 1.0f - 2.0f * (1.0f - x) * (1.0f - t);
  return x < 0.5f ? below : above;
}
inline float SoftLightValue(float x, float t) {
  const float k = 2.0f * t - 1.0f;
  const float below = x + k * (x - x * x);
  const float above = x + k * (std::sqrt(x) - x);
  return t < 0.5f ? below : above;
}

cv::Mat Mix(const cv::Mat& r, const cv::Mat& a, float s) {
  return r * s / 100.0 + a * (100.0f - s) / 100.0;
}

void CheckStrength(float strength, const char* func) {
  // Any finite percentage extrapolates; a NaN or infinite one would reach the 8-bit conversion.
  QM_ASSERT(std::isfinite(strength), func);
}

// The blends work value by value, each value as the whole-image steps make it (8-bit to float by
// the scale 1/255 as a float, back by the scale 255); the mixes stay whole-image matrix
// expressions. The fast schedule makes the conversions, the blends and the final rounding in
// passes over stripes of rows, in one pass where the mix rounds once.
constexpr float kUnit = static_cast<float>(1.0 / 255);

// body(y, n) for every row y, n = cols * 3 values a row, rows in stripes for the fast schedule.
template <class Body>
void ForValueRows(const cv::Mat& image, Schedule schedule, Body&& body) {
  ForRows(image.rows, schedule, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) body(y, image.cols * 3);
  });
}

// The picture A and the effect layer of `blend` (x from A, t from the texture) as floats.
template <class Blend>
void BlendLayers(const cv::Mat& image, const cv::Mat& texture, const Blend& blend, cv::Mat& a,
                 cv::Mat& r, Schedule schedule) {
  a.create(image.size(), CV_32FC3);
  r.create(image.size(), CV_32FC3);
  ForValueRows(image, schedule, [&](int y, int n) {
    const uchar* in = image.ptr<uchar>(y);
    const uchar* tex = texture.ptr<uchar>(y);
    float* outA = a.ptr<float>(y);
    float* outR = r.ptr<float>(y);
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(in[i]) * kUnit;
      outA[i] = x;
      outR[i] = blend(x, static_cast<float>(tex[i]) * kUnit);
    }
  });
}

cv::Mat BytesFast(const cv::Mat& values) {
  cv::Mat bytes(values.size(), CV_8UC3);
  ForValueRows(values, Schedule::Fast, [&](int y, int n) {
    const float* in = values.ptr<float>(y);
    uchar* out = bytes.ptr<uchar>(y);
    for (int i = 0; i < n; ++i) out[i] = cv::saturate_cast<uchar>(in[i] * 255.0f);
  });
  return bytes;
}

// The factor s / 100 as the matrix expression scales the texture by it.
float TextureScale(float s) { return static_cast<float>(static_cast<double>(s) * (1.0 / 100.0)); }

// t s / 100 as the matrix expression makes it: a product, except the sums and differences it
// takes for the factors 1 and -1.
inline float ScaledTexture(float t, double factor, float scale) {
  if (factor == 1.0) return t + 0.0f;
  if (factor == -1.0) return 0.0f - t;
  return t * scale;
}

// The weights of a two-image mix x alpha + y beta. When neither is 1 the matrix expression works
// every value in double and rounds it once (as cv::addWeighted does); otherwise it takes other
// steps, and the fast versions keep the expression.
struct MixWeights {
  double Alpha, Beta;
  bool bOneRounding() const { return Alpha != 1.0 && Beta != 1.0; }
  float Of(float x, float y) const {
    return static_cast<float>(static_cast<double>(x) * Alpha + static_cast<double>(y) * Beta);
  }
};

// The weights of Mix: R s / 100 + A (100 - s) / 100.
MixWeights MixOf(float s) {
  return {static_cast<double>(s) * (1.0 / 100.0), static_cast<double>(100.0f - s) * (1.0 / 100.0)};
}

// The effect layer of `blend` (x from the picture, t from the texture) mixed with the picture by
// s and rounded to bytes: through whole-image layers and the mix expression, or for the fast
// schedule in one pass where the mix rounds once.
template <class Blend>
cv::Mat BlendAndMix(const cv::Mat& image, const cv::Mat& texture, const Blend& blend, float s,
                    Schedule schedule) {
  const MixWeights weights = MixOf(s);
  if (schedule == Schedule::Straight || !weights.bOneRounding()) {
    cv::Mat a, r;
    BlendLayers(image, texture, blend, a, r, schedule);
    r = Mix(r, a, s);
    return schedule == Schedule::Straight ? ToBytes(r) : BytesFast(r);
  }
  cv::Mat bytes(image.size(), CV_8UC3);
  ForValueRows(image, schedule, [&](int y, int n) {
    const uchar* in = image.ptr<uchar>(y);
    const uchar* tex = texture.ptr<uchar>(y);
    uchar* out = bytes.ptr<uchar>(y);
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(in[i]) * kUnit;
      const float r = blend(x, static_cast<float>(tex[i]) * kUnit);
      out[i] = cv::saturate_cast<uchar>(weights.Of(r, x) * 255.0f);
    }
  });
  return bytes;
}

// The screen of the layer x (8-bit, taken to 0..1, or float) with the texture scaled by s / 100,
// rounded to bytes: as whole-image steps, or for the fast schedule in one pass.
cv::Mat ScreenScaledTexture(const cv::Mat& layer, const cv::Mat& texture, float s,
                            Schedule schedule) {
  const bool bBytes = layer.depth() == CV_8U;
  if (schedule == Schedule::Straight) {
    const cv::Mat a = bBytes ? ToFloat(layer) : layer;
    const cv::Mat t = ToFloat(texture) * s / 100.0;
    cv::Mat r = Screen(a, t);
    return ToBytes(r);
  }
  const double factor = static_cast<double>(s) * (1.0 / 100.0);
  const float scale = TextureScale(s);
  cv::Mat bytes(layer.size(), CV_8UC3);
  ForValueRows(layer, schedule, [&](int y, int n) {
    const uchar* tex = texture.ptr<uchar>(y);
    uchar* out = bytes.ptr<uchar>(y);
    const uchar* inBytes = bBytes ? layer.ptr<uchar>(y) : nullptr;
    const float* inValues = bBytes ? nullptr : layer.ptr<float>(y);
    for (int i = 0; i < n; ++i) {
      const float x = bBytes ? static_cast<float>(inBytes[i]) * kUnit : inValues[i];
      const float t = ScaledTexture(static_cast<float>(tex[i]) * kUnit, factor, scale);
      out[i] = cv::saturate_cast<uchar>(ScreenValue(x, t) * 255.0f);
    }
  });
  return bytes;
}

}  // namespace

cv::Mat XingMang(const cv::Mat& image, float s, Schedule schedule) {
  CheckStrength(s, "VudoXingMang");
  const cv::Mat texture = ReadTextureBytes("vudo_xingmang.jpg", image, "VudoXingMang");
  return BlendAndMix(
      image, texture, [](float x, float t) { return SoftLightValue(x, t); }, s, schedule);
}

cv::Mat CaiQian(const cv::Mat& image, float s, Schedule schedule) {
  CheckStrength(s, "VudoCQ");
  const cv::Mat texture = ReadTextureBytes("vudo_caiqian.jpg", image, "VudoCQ");
  return BlendAndMix(
      image, texture, [](float x, float t) { return OverlayValue(ScreenValue(x, t), t); }, s,
      schedule);
}

cv::Mat LifeSketch(const cv::Mat& image, float s, Schedule schedule) {
  CheckStrength(s, "VudoLifeSketch");
  cv::Mat grey;
  cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
  cv::cvtColor(grey, grey, cv::COLOR_GRAY2BGR);
  const cv::Mat texture = ReadTextureBytes("vudo_LifeSketch_wenli2.jpg", image, "VudoLifeSketch");
  cv::Mat a, g;
  BlendLayers(
      image, grey, [](float, float t) { return t; }, a, g, schedule);
  a = (a * (100.0f - s) + g * s) / 100.0;
  return ScreenScaledTexture(a, texture, s, schedule);
}

cv::Mat OilCanvas(const cv::Mat& image, float s, Schedule schedule) {
  CheckStrength(s, "VudoOilPaint");
  const cv::Mat texture = ReadTextureBytes("vudo_yhwl.jpg", image, "VudoOilPaint");
  return BlendAndMix(
      image, texture, [](float x, float t) { return OverlayValue(x, t); }, s, schedule);
}

cv::Mat Snow(const cv::Mat& image, float s, Schedule schedule) {
  CheckStrength(s, "VudoSnow");
  const cv::Mat texture = ReadTextureBytes("vudo_xueye.jpg", image, "VudoSnow");
  return ScreenScaledTexture(image, texture, s, schedule);
}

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
