// Multi-scale retinex with colour restoration: per channel, the mean over several scales of the
// log ratio between each pixel and its recursive-Gaussian neighbourhood, weighted by a colour
// restoration factor and stretched to 0..255 by mean and standard deviation.
#include "filter/retinex.h"

#include "base/Frame.h"
#include "quillmark.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillmark {
namespace {

float LogF(float value) { return static_cast<float>(std::log(static_cast<double>(value))); }

// trunc of a stretched value clamped to 0..255; a NaN becomes 0.
unsigned char StretchedByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value > 255.0f) return 255;
  return static_cast<unsigned char>(value);
}

}  // namespace

void ComputeScales(int mode, int scale, int count, RetinexScales& table) {
  QM_ASSERT(count <= kMaxRetinexScales, "MSRCR");
  const float s = static_cast<float>(scale);
  if (count == 1) {
    table[0] = s * 0.5f;
    return;
  }
  if (count == 2) {
    table[0] = s * 0.5f;
    table[1] = s;
    return;
  }
  const float n = static_cast<float>(count);
  const float invLn10 = static_cast<float>(1.0 / std::log(10.0));
  switch (mode) {
    case 0:
      for (int i = 0; i < count; ++i) table[i] = static_cast<float>(i) * (s / n) + 2.0f;
      break;
    case 1: {
      const float step = LogF(s - 2.0f) / n;
      for (int i = 0; i < count; ++i) {
        const float exponent = static_cast<float>(i) * step * invLn10;
        table[i] = static_cast<float>(std::pow(10.0, static_cast<double>(exponent))) + 2.0f;
      }
      break;
    }
    case 2: {
      const float step = static_cast<float>(std::log(static_cast<double>(scale) - 2.0)) / n;
      for (int i = 0; i < count; ++i) {
        const float exponent = static_cast<float>(i) * step * invLn10;
        table[i] = s - static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
      }
      break;
    }
    default:
      break;
  }
}

GaussCoefficients ComputeCoefficients(float sigma) {
  float q;
  if (sigma >= 2.5f)
    q = sigma * 0.98711f - 0.9633f;
  else if (sigma >= 0.5f)
    q = 3.97156f - static_cast<float>(std::sqrt(1.0 - 0.26891 * sigma)) * 4.14554f;
  else
    q = 0.1147705f;
  const float q2 = q * q;
  const float q3 = q2 * q;
  GaussCoefficients c;
  c.Order = 3;
  c.Sigma = sigma;
  c.b0 = q * 2.44413f + 1.57825f + q2 * 1.4281f + q3 * 0.422205f;
  c.b1 = q2 * 2.85619f + q * 2.44413f + q3 * 1.26661f;
  c.b2 = -(q3 * 1.26661f + q2 * 1.4281f);
  c.b3 = q3 * 0.422205f;
  c.B = 1.0 - (c.b2 + c.b1 + c.b3) / c.b0;
  return c;
}

void SmoothLine(const GaussCoefficients& c, int length, const float* input, float* output,
                std::ptrdiff_t step) {
  if (length <= 0) return;
  const size_t n = static_cast<size_t>(length);
  const double invB0 = 1.0 / c.b0;
  std::vector<float> w1(n + 3), w2(n + 3);

  w1[0] = w1[1] = w1[2] = input[0];
  for (size_t i = 0; i < n; ++i) {
    w1[i + 3] = static_cast<float>((c.b1 * w1[i + 2] + c.b2 * w1[i + 1] + c.b3 * w1[i]) * invB0 +
                                   c.B * input[static_cast<std::ptrdiff_t>(i) * step]);
  }

  // The backward pass reads the forward store at the sample's own index, three places before
  // the sample's forward value.
  w2[n] = w2[n + 1] = w2[n + 2] = w1[n + 2];
  for (size_t i = n; i-- > 0;) {
    w2[i] = static_cast<float>((c.b1 * w2[i + 1] + c.b2 * w2[i + 2] + c.b3 * w2[i + 3]) * invB0 +
                               c.B * w1[i]);
    output[static_cast<std::ptrdiff_t>(i) * step] = w2[i];
  }
}

namespace {

// Up to kLineBlock lines smoothed side by side: per line the steps of SmoothLine, in the same
// order. Sample i of line k lies at element i * sampleStep + k * lineStep of the input and the
// output, which may be the same store (every sample is read before any is written).
constexpr int kLineBlock = 16;

// One step of the recursion for the kLineBlock lines of a block, each value as SmoothLine works
// it: (b1 p1 + b2 p2 + b3 p3) / b0 + B x. A fixed count over separate rows lets the compiler
// vectorise it.
inline void RecursionStep(const GaussCoefficients& c, double invB0, const float* __restrict p1,
                          const float* __restrict p2, const float* __restrict p3,
                          const float* __restrict x, float* __restrict out) {
  for (int k = 0; k < kLineBlock; ++k)
    out[k] = static_cast<float>((c.b1 * p1[k] + c.b2 * p2[k] + c.b3 * p3[k]) * invB0 + c.B * x[k]);
}

// Also made for processors with wider vectors, without fused multiply-adds (which would round
// otherwise).
__attribute__((target_clones("avx2", "default"))) void SmoothLines(
    const GaussCoefficients& c, int length, int count, const float* input, float* output,
    size_t sampleStep, size_t lineStep, std::vector<float>& w1, std::vector<float>& w2) {
  const size_t n = static_cast<size_t>(length);
  const size_t b = kLineBlock;
  const double invB0 = 1.0 / c.b0;
  // The lanes past `count` work on zeros and are never written out.
  w1.assign((n + 3) * b, 0.0f);
  w2.resize((n + 3) * b);
  for (int k = 0; k < count; ++k) w1[k] = w1[b + k] = w1[2 * b + k] = input[k * lineStep];
  float x[kLineBlock] = {};
  for (size_t i = 0; i < n; ++i) {
    const float* in = input + i * sampleStep;
    for (int k = 0; k < count; ++k) x[k] = in[k * lineStep];
    const float* w3 = &w1[i * b];  // three places back, then two, then one
    RecursionStep(c, invB0, w3 + 2 * b, w3 + b, w3, x, &w1[(i + 3) * b]);
  }
  for (size_t k = 0; k < b; ++k)
    w2[n * b + k] = w2[(n + 1) * b + k] = w2[(n + 2) * b + k] = w1[(n + 2) * b + k];
  for (size_t i = n; i-- > 0;) {
    float* w = &w2[i * b];
    const float* a1 = w + b;  // one place on, then two, then three
    RecursionStep(c, invB0, a1, a1 + b, a1 + 2 * b, &w1[i * b], w);
    float* out = output + i * sampleStep;
    for (int k = 0; k < count; ++k) out[k * lineStep] = w[k];
  }
}

// Every line of a store smoothed, in blocks of lines spread over the threads: `lines` lines of
// `length` samples.
void SmoothAllLines(const GaussCoefficients& c, int length, int lines, const float* input,
                    float* output, size_t sampleStep, size_t lineStep) {
  const int blocks = (lines + kLineBlock - 1) / kLineBlock;
  ForRows(blocks, Schedule::Fast, [&](int begin, int end) {
    std::vector<float> w1, w2;
    for (int block = begin; block < end; ++block) {
      const size_t first = static_cast<size_t>(block) * kLineBlock;
      SmoothLines(c, length, std::min(kLineBlock, lines - static_cast<int>(first)),
                  input + first * lineStep, output + first * lineStep, sampleStep, lineStep, w1,
                  w2);
    }
  });
}

// One scale's smoothing of `in` into `out`: every row, then every column. The straight schedule
// smooths one line after another, the rows into `out` and back; the fast one smooths blocks of
// lines side by side on several threads, the rows in place. Both give the same values.
void SmoothPicture(const GaussCoefficients& c, int width, int height, std::vector<float>& in,
                   std::vector<float>& out, Schedule schedule) {
  const size_t rowLength = static_cast<size_t>(width);
  if (schedule == Schedule::Fast) {
    SmoothAllLines(c, width, height, in.data(), in.data(), 1, rowLength);
    SmoothAllLines(c, height, width, in.data(), out.data(), rowLength, 1);
    return;
  }
  for (int y = 0; y < height; ++y) {
    const size_t row = static_cast<size_t>(y) * rowLength;
    SmoothLine(c, width, &in[row], &out[row], 1);
  }
  in = out;
  std::fill(out.begin(), out.end(), 0.0f);
  for (int x = 0; x < width; ++x)
    SmoothLine(c, height, &in[x], &out[x], static_cast<std::ptrdiff_t>(width));
}

}  // namespace

void RetinexInPlace(unsigned char* pixels, int width, int height, int channels,
                    const RetinexParams& params, Schedule schedule) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t rowLength = static_cast<size_t>(width);
  const size_t pixelStep = static_cast<size_t>(channels);
  // A failed allocation raises std::bad_alloc out of the export: reporting success with the
  // unfiltered picture would hide the failure from the caller.
  std::vector<float> accumulator(count * 3, 0.0f);
  std::vector<float> in(count), out(count);

  // The table starts from zeros on every run, so a run never sees the sigmas of another.
  RetinexScales scales{};
  ComputeScales(params.ScaleMode, params.Scale, params.ScaleCount, scales);
  const int scaleCount = params.ScaleCount;
  const float weight = scaleCount > 0 ? 1.0f / static_cast<float>(scaleCount) : 0.0f;
  // The logarithms of byte values looked up: each entry is the value the pixel's own step gives.
  float logOfByte[256];  // ln(v + 1)
  for (int v = 0; v < 256; ++v) logOfByte[v] = LogF(static_cast<float>(v) + 1.0f);

  // body(j) for every element j of the pixel rows, the rows in stripes for the fast schedule.
  const auto forElements = [&](auto&& body) {
    ForRows(height, schedule, [&](int begin, int end) {
      for (size_t j = static_cast<size_t>(begin) * rowLength;
           j < static_cast<size_t>(end) * rowLength; ++j)
        body(j);
    });
  };
  for (size_t c = 0; c < 3; ++c) {
    forElements([&](size_t j) { in[j] = static_cast<float>(pixels[j * pixelStep + c]) + 1.0f; });
    for (int k = 0; k < scaleCount; ++k) {
      SmoothPicture(ComputeCoefficients(scales[k]), width, height, in, out, schedule);
      forElements([&](size_t j) {
        accumulator[j * 3 + c] += weight * (logOfByte[pixels[j * pixelStep + c]] - LogF(out[j]));
      });
    }
  }

  // Colour restoration.
  float logOfSum[766];  // ln(s + 3) for the channel sums s
  for (int v = 0; v < 766; ++v) logOfSum[v] = LogF(static_cast<float>(v) + 3.0f);
  float logOfScaled[256];  // ln((v + 1) 128)
  for (int v = 0; v < 256; ++v) logOfScaled[v] = LogF((static_cast<float>(v) + 1.0f) * 128.0f);
  forElements([&](size_t j) {
    const unsigned char* p = pixels + j * pixelStep;
    const float logSum = logOfSum[p[0] + p[1] + p[2]];
    for (size_t c = 0; c < 3; ++c) {
      const float restore = logOfScaled[p[c]] - logSum;
      accumulator[j * 3 + c] = restore * accumulator[j * 3 + c];
    }
  });

  // Stretch by mean and standard deviation over all values, summed in their one order.
  float sum = 0.0f;
  float sumOfSquares = 0.0f;
  for (const float value : accumulator) {
    sum += value;
    sumOfSquares += value * value;
  }
  const float invCount = 1.0f / static_cast<float>(accumulator.size());
  const float mean = invCount * sum;
  const float variance = invCount * sumOfSquares - mean * mean;
  const float spread = params.Cvar * std::sqrt(variance);
  const float low = mean - spread;
  float range = (mean + spread) - low;
  if (range == 0.0f) range = 1.0f;
  const float invRange = 1.0f / range;
  forElements([&](size_t j) {
    for (size_t c = 0; c < 3; ++c)
      pixels[j * pixelStep + c] = StretchedByte((accumulator[j * 3 + c] - low) * 255.0f * invRange);
  });
}

}  // namespace quillmark

extern "C" {

void QM_CALL MSRCR(const unsigned char* src, unsigned char* dst, int width, int height, int stride,
                   int scale, int scaleCount, int scaleMode, float cvar) {
  const quillmark::ImageHead head = quillmark::CheckHead("MSRCR", src, dst, width, height, stride);
  // The scale table holds kMaxRetinexScales sigmas; more would be written past its end.
  QM_ASSERT(scaleCount <= quillmark::kMaxRetinexScales, "MSRCR");
  const cv::Mat image = quillmark::WrapSource(head.Source);
  cv::Mat copy = image.clone();
  // Every call starts from the same record and scale table, so results never depend on earlier
  // calls and calls may overlap.
  quillmark::RetinexParams params;
  params.Scale = scale;
  params.ScaleCount = scaleCount;
  params.ScaleMode = scaleMode;
  params.Cvar = cvar;
  quillmark::RetinexInPlace(copy.data, copy.cols, copy.rows, 3, params);
  quillmark::WriteResult(copy, head);
}

}  // extern "C"
