// A per-pixel colour balance written from the description of the filter, without lookup tables:
// the reference the library's ColorBalance and the filters that grade with it are checked
// against.
#pragma once

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace quillmark::test {

struct BalanceSettings {
  int Amounts[3];  // cyan-red, magenta-green, yellow-blue
  int ToneRange;   // 0 shadows, 1 midtones, 2 highlights
  bool bKeepLightness;
};

// The weight of value i for an amount of the given sign in the given range.
inline double ReferenceWeight(int range, bool bPositive, int i) {
  const auto rising = [](int v) { return 1.075 - 1.0 / (v / 16.0 + 1.0); };
  const auto bell = [](int v) {
    const double t = (v - 127) * 0.007874015748031496;
    return 0.667 * (1.0 - t * t);
  };
  if (range == 0) return bPositive ? bell(i) : rising(255 - i);
  if (range == 1) return bell(i);
  return bPositive ? rising(i) : bell(i);
}

inline int ReferenceShift(int amount, int range, int i) {
  const double moved = i + std::trunc(amount * ReferenceWeight(range, amount > 0, i));
  return static_cast<int>(std::min(255.0, std::max(0.0, moved)));
}

// One output channel of the colour with hue `hue`, between m1 and m2, on the 0..255 hue wheel.
inline double ReferenceHue(double m1, double m2, int hue) {
  const int x = hue > 255 ? hue - 255 : (hue < 0 ? hue + 255 : hue);
  if (x < 42.5) return m1 + (m2 - m1) * x / 42.5;
  if (x < 127.5) return m2;
  if (x < 170) return m1 + (m2 - m1) * (170 - x) / 42.5;
  return m1;
}

// The balanced B, G, R of one input pixel.
inline cv::Vec3b ReferenceBalance(const BalanceSettings& s, cv::Vec3b in) {
  const int R = in[2], G = in[1], B = in[0];
  const int r = ReferenceShift(s.Amounts[0], s.ToneRange, R);
  const int g = ReferenceShift(s.Amounts[1], s.ToneRange, G);
  const int b = ReferenceShift(s.Amounts[2], s.ToneRange, B);
  if (!s.bKeepLightness) return cv::Vec3b(uchar(b), uchar(g), uchar(r));

  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  double h = 0, sat = 0;
  if (hi != lo) {
    const double d = hi - lo;
    sat = (hi + lo) / 2.0 < 128 ? d * 255 / (hi + lo) : d * 255 / (511 - hi - lo);
    h = r == hi ? (g - b) / d : (g == hi ? 2 + (b - r) / d : 4 + (r - g) / d);
    h *= 42.5;
    if (h < 0)
      h += 255;
    else if (h > 255)
      h -= 255;
  }
  const int H = int(h + 0.5), S = int(sat + 0.5);
  const int L = int((std::max({R, G, B}) + std::min({R, G, B})) / 2.0 + 0.5);
  if (S == 0) return cv::Vec3b(uchar(L), uchar(L), uchar(L));
  const double m2 = L < 128 ? (S + 255) * L / 65025.0 : (L + S - L * S / 255.0) / 255.0;
  const double m1 = 2.0 * L / 255 - m2;
  const auto byte = [](double v) { return uchar(int(v * 255 + 0.5)); };
  return cv::Vec3b(byte(ReferenceHue(m1, m2, H - 85)), byte(ReferenceHue(m1, m2, H)),
                   byte(ReferenceHue(m1, m2, H + 85)));
}

inline cv::Mat ReferenceBalance(const BalanceSettings& s, const cv::Mat& image) {
  cv::Mat out(image.size(), CV_8UC3);
  for (int y = 0; y < image.rows; ++y)
    for (int x = 0; x < image.cols; ++x)
      out.at<cv::Vec3b>(y, x) = ReferenceBalance(s, image.at<cv::Vec3b>(y, x));
  return out;
}

}  // namespace quillmark::test
