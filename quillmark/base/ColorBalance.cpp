// Colour balance: three per-channel lookup tables shaped by a transfer curve of the chosen tonal
// range, and an optional step that keeps each pixel's lightness (hue and saturation from the
// mapped colour, lightness from the input).
#include "base/ColorBalance.h"

#include "base/Frame.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillmark {
namespace {

using Curve = std::array<double, 256>;
using Table = std::array<unsigned char, 256>;

// The rising curve, weighting the highlights: 0.075 at 0, about 1.016 at 255.
double RisingCurve(int i) { return 1.075 - 1.0 / (i * 0.0625 + 1.0); }

// The bell curve, weighting the midtones: 0 at 0 and 254, 0.667 at 127, slightly negative at 255.
double BellCurve(int i) {
  const double t = (i - 127) * 0.007874015748031496;
  return 0.667 * (1.0 - t * t);
}

// The curve that an amount of the given sign uses in the given tonal range.
const Curve& CurveFor(int toneRange, bool bPositive) {
  static const struct Curves {
    Curve Rise, Fall, Bell;
    Curves() {
      for (int i = 0; i < 256; ++i) {
        Rise[i] = RisingCurve(i);
        Fall[i] = RisingCurve(255 - i);
        Bell[i] = BellCurve(i);
      }
    }
  } curves;
  switch (toneRange) {
    case ToneShadows:
      return bPositive ? curves.Bell : curves.Fall;
    case ToneMidtones:
      return curves.Bell;
    default:
      return bPositive ? curves.Rise : curves.Bell;
  }
}

Table MakeTable(int amount, int toneRange) {
  const Curve& curve = CurveFor(toneRange, amount > 0);
  Table table{};
  for (int i = 0; i < 256; ++i) {
    // In double: a large amount times the curve would overflow an int.
    const double value = i + std::trunc(double(amount) * curve[i]);
    table[i] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
  }
  return table;
}

// Rounds a 0..1 value to a byte.
unsigned char ToByte(double value) {
  return static_cast<unsigned char>(std::clamp(std::trunc(value * 255.0 + 0.5), 0.0, 255.0));
}

// One channel of the colour of hue x (0..255) between m1 and m2.
double HueChannel(double m1, double m2, int x) {
  if (x > 255)
    x -= 255;
  else if (x < 0)
    x += 255;
  if (x < 42.5) return m1 + (m2 - m1) * x * (1.0 / 42.5);
  if (x < 127.5) return m2;
  if (x < 170) return m1 + (m2 - m1) * (170 - x) * (1.0 / 42.5);
  return m1;
}

// The mapped colour (r, g, b) with the lightness of the input pixel (R, G, B); out is B, G, R.
void KeepLightness(int r, int g, int b, int R, int G, int B, unsigned char* out) {
  const int maxMapped = std::max({r, g, b});
  const int minMapped = std::min({r, g, b});
  double h = 0.0;
  double s = 0.0;
  if (maxMapped != minMapped) {
    const double l = (maxMapped + minMapped) * 0.5;
    const double d = maxMapped - minMapped;
    s = l < 128 ? d * 255.0 / (maxMapped + minMapped) : d * 255.0 / (511 - maxMapped - minMapped);
    if (r == maxMapped)
      h = (g - b) / d;
    else if (g == maxMapped)
      h = 2.0 + (b - r) / d;
    else
      h = 4.0 + (r - g) / d;
    h *= 42.5;
    if (h < 0)
      h += 255;
    else if (h > 255)
      h -= 255;
  }
  const int hue = static_cast<int>(h + 0.5);
  const int saturation = static_cast<int>(s + 0.5);
  const int lightness = static_cast<int>((std::max({R, G, B}) + std::min({R, G, B})) * 0.5 + 0.5);
  if (saturation == 0) {
    out[0] = out[1] = out[2] = static_cast<unsigned char>(lightness);
    return;
  }
  const double m2 =
      lightness < 128
          ? (saturation + 255) * lightness * (1.0 / 65025)
          : (lightness + saturation - lightness * saturation * (1.0 / 255)) * (1.0 / 255);
  const double m1 = lightness * (2.0 / 255) - m2;
  out[0] = ToByte(HueChannel(m1, m2, hue - 85));
  out[1] = ToByte(HueChannel(m1, m2, hue));
  out[2] = ToByte(HueChannel(m1, m2, hue + 85));
}

}  // namespace

cv::Mat ColorBalance(int cyanRed, int magentaGreen, int yellowBlue, int toneRange,
                     bool preserveLuminosity, const cv::Mat& image, Schedule schedule) {
  // The amount table holds exactly three ranges; another value must not index past it.
  QM_ASSERT(toneRange >= ToneShadows && toneRange <= ToneHighlights, "ColorBalance");
  QM_ASSERT(image.type() == CV_8UC3, "ColorBalance");
  const Table red = MakeTable(cyanRed, toneRange);
  const Table green = MakeTable(magentaGreen, toneRange);
  const Table blue = MakeTable(yellowBlue, toneRange);

  cv::Mat result = cv::Mat::zeros(image.size(), image.type());
  ForRows(image.rows, schedule, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const unsigned char* in = image.ptr<unsigned char>(y);
      unsigned char* out = result.ptr<unsigned char>(y);
      for (int x = 0; x < image.cols; ++x, in += 3, out += 3) {
        const int B = in[0], G = in[1], R = in[2];
        if (!preserveLuminosity) {
          out[0] = blue[B];
          out[1] = green[G];
          out[2] = red[R];
        } else {
          KeepLightness(red[R], green[G], blue[B], R, G, B, out);
        }
      }
    }
  });
  return result;
}

}  // namespace quillmark
