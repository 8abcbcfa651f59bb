// Tone map, texture rendering and layer product of the pencil drawings.
#include "base/ToneMap.h"

#include "base/Frame.h"
#include "base/Frequency.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quillmark {
namespace {

// Smoothing weight of the texture exponent.
constexpr double kLambda = double(0.05f);

cv::Mat ToUnitFloat(const cv::Mat& image) {
  if (image.type() == CV_32FC1) return image;
  cv::Mat out;
  image.convertTo(out, CV_32F, 1.0 / 255);
  return out;
}

// The seam of a tile `h` columns wide: column q fades from the tile's column (cols - h + q)
// into its column q with the weight (q + 1) / h.
cv::Mat ColumnSeam(const cv::Mat& tile, int h) {
  cv::Mat seam(tile.rows, h, CV_32F);
  for (int q = 0; q < h; ++q) {
    const double w = double(q + 1) / h;
    for (int r = 0; r < tile.rows; ++r) {
      const double from = tile.at<float>(r, tile.cols - h + q);
      const double to = tile.at<float>(r, q);
      seam.at<float>(r, q) = static_cast<float>((1.0 - w) * from + w * to);
    }
  }
  return seam;
}

// Which column of the tile (0 or more) or of the seam (-1 - q for seam column q) each column of
// TileToWidth(tile, width) holds, for a tile `columns` wide: the doublings worked on places.
std::vector<int> TiledPlaces(int columns, int width) {
  const int h = columns / 4;
  std::vector<int> places(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) places[size_t(c)] = c;
  while (int(places.size()) < width) {
    std::vector<int> next(places.begin(), places.end() - h);
    for (int q = 0; q < h; ++q) next.push_back(-1 - q);
    next.insert(next.end(), places.begin() + h, places.end());
    places = std::move(next);
  }
  places.resize(static_cast<size_t>(width));
  return places;
}

// TileToHeight(TileToWidth(tile, size.width), size.height) with the same values: each column and
// then each row of the result copied once from its place in the tile or a seam, without the
// intermediate doublings and turns.
cv::Mat TileToSize(const cv::Mat& tile, cv::Size size) {
  QM_ASSERT(!tile.empty(), "TileToWidth");
  const std::vector<int> columnPlaces = TiledPlaces(tile.cols, size.width);
  const cv::Mat columnSeam = ColumnSeam(tile, tile.cols / 4);
  cv::Mat wide(tile.rows, size.width, CV_32F);
  for (int r = 0; r < tile.rows; ++r) {
    const float* in = tile.ptr<float>(r);
    const float* seam = columnSeam.ptr<float>(r);
    float* out = wide.ptr<float>(r);
    for (int c = 0; c < size.width; ++c) {
      const int place = columnPlaces[size_t(c)];
      out[c] = place >= 0 ? in[place] : seam[-1 - place];
    }
  }
  // The row seam as ColumnSeam makes it along the columns.
  const int h = tile.rows / 4;
  cv::Mat rowSeam(h, size.width, CV_32F);
  for (int q = 0; q < h; ++q) {
    const double w = double(q + 1) / h;
    const float* from = wide.ptr<float>(tile.rows - h + q);
    const float* to = wide.ptr<float>(q);
    float* out = rowSeam.ptr<float>(q);
    for (int c = 0; c < size.width; ++c)
      out[c] = static_cast<float>((1.0 - w) * double(from[c]) + w * double(to[c]));
  }
  const std::vector<int> rowPlaces = TiledPlaces(tile.rows, size.height);
  cv::Mat tiled(size, CV_32F);
  for (int r = 0; r < size.height; ++r) {
    const int place = rowPlaces[size_t(r)];
    const cv::Mat from = place >= 0 ? wide.row(place) : rowSeam.row(-1 - place);
    from.copyTo(tiled.row(r));
  }
  return tiled;
}

// The Laplacian's squared spectrum at a tone map's size.
cv::Mat LaplacianSpectrum(cv::Size size) {
  const float laplacian[9] = {0, -1, 0, -1, 4, -1, 0, -1, 0};
  const cv::Mat kernel(3, 3, CV_32F, const_cast<float*>(laplacian));
  cv::Mat K = ImageDFT(kernel, size);
  cv::pow(K, 2.0, K);
  return K;
}

// The same, kept for the last size asked for: pictures of one size (a session's snapshots, a
// benchmark) pay for the transform once. The kept spectrum is never written after it is made.
cv::Mat KeptLaplacianSpectrum(cv::Size size) {
  static std::mutex mutex;
  static cv::Size keptSize;
  static cv::Mat kept;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!kept.empty() && keptSize == size) return kept;
  }
  const cv::Mat K = LaplacianSpectrum(size);
  const std::lock_guard<std::mutex> lock(mutex);
  keptSize = size;
  kept = K;
  return K;
}

}  // namespace

std::array<double, 256> TargetToneCdf(const ToneParams& p) {
  std::array<double, 256> density{};
  const float invBright = 1.0f / float(p.BrightScale);
  const float mid = 1.0f / float(p.MidHigh - p.MidLow);
  const double darkDivisor = std::sqrt(2.0 * CV_PI * p.DarkDeviation);
  double sum = 0;
  for (int v = 0; v < 256; ++v) {
    const double bright = std::exp(-(255.0 - v) / p.BrightScale);
    const float u = (v >= p.MidLow && v <= p.MidHigh) ? mid : 0.0f;
    const float exponent =
        -float((v - p.DarkMean) * (v - p.DarkMean)) / float(2 * p.DarkDeviation * p.DarkDeviation);
    const float dark = static_cast<float>(std::exp(double(exponent)));
    density[size_t(v)] = p.BrightWeight * double(invBright) * bright + p.MidWeight * double(u) +
                         p.DarkWeight * double(dark) / darkDivisor;
    sum += density[size_t(v)];
  }
  std::array<double, 256> cdf{};
  double running = 0;
  for (size_t v = 0; v < 256; ++v) {
    running += density[v] / sum;
    cdf[v] = running;
  }
  return cdf;
}

cv::Mat GetToneMap(cv::Mat& grey, const ToneParams& params) {
  cv::GaussianBlur(grey, grey, cv::Size(7, 7), 0, 0, cv::BORDER_DEFAULT);
  const std::array<double, 256> target = TargetToneCdf(params);

  std::array<double, 256> counts{};
  for (int y = 0; y < grey.rows; ++y) {
    const uchar* row = grey.ptr<uchar>(y);
    for (int x = 0; x < grey.cols; ++x) counts[row[x]] += 1;
  }
  const double pixels = double(grey.rows) * grey.cols;
  std::array<int, 256> levelMap{};
  double source = 0;
  for (int j = 0; j < 256; ++j) {
    source += counts[size_t(j)] / pixels;
    int best = 0;
    double bestDifference = std::abs(target[0] - source);
    for (int v = 1; v < 256; ++v) {
      const double difference = std::abs(target[size_t(v)] - source);
      if (difference < bestDifference) {
        best = v;
        bestDifference = difference;
      }
    }
    levelMap[size_t(j)] = best;
  }

  const float unit = 1.0f / 255;
  cv::Mat tone = cv::Mat::zeros(grey.size(), CV_32F);
  for (int y = 0; y < grey.rows; ++y) {
    const uchar* in = grey.ptr<uchar>(y);
    float* out = tone.ptr<float>(y);
    for (int x = 0; x < grey.cols; ++x) out[x] = float(levelMap[in[x]]) * unit;
  }
  return tone;
}

cv::Mat TileToWidth(const cv::Mat& tile, int width) {
  // An empty tile would never grow.
  QM_ASSERT(!tile.empty(), "TileToWidth");
  // A tile under 4 columns has no seam: its copies abut.
  const int h = tile.cols / 4;
  const cv::Mat seam = ColumnSeam(tile, h);
  cv::Mat result = tile;
  while (result.cols < width) {
    const int c = result.cols;
    cv::Mat next = cv::Mat::zeros(tile.rows, 2 * c - h, CV_32F);
    result.colRange(0, c - h).copyTo(next.colRange(0, c - h));
    if (h > 0) seam.copyTo(next.colRange(c - h, c));
    result.colRange(h, c).copyTo(next.colRange(c, 2 * c - h));
    result = next;
  }
  return result.colRange(0, width);
}

cv::Mat TileToHeight(const cv::Mat& tile, int height) {
  // The same along the rows: the tile turned on its side and back.
  cv::Mat turned;
  cv::transpose(tile, turned);
  cv::Mat tiled;
  cv::transpose(TileToWidth(turned, height), tiled);
  return tiled;
}

cv::Mat RenderTexture(const cv::Mat& tone, const cv::Mat& texture, Schedule schedule) {
  return FinishRenderTexture(StartRenderTexture(tone, texture, schedule), schedule);
}

TextureRendering StartRenderTexture(const cv::Mat& tone, const cv::Mat& texture,
                                    Schedule schedule) {
  const cv::Mat crop =
      texture(cv::Range(101, texture.rows - 100), cv::Range(101, texture.cols - 100));
  const double f = 0.8 * std::min(texture.rows, texture.cols) / 1024;
  cv::Mat scaled;
  cv::resize(crop, scaled, cv::Size(), f, f, cv::INTER_LINEAR);
  cv::Mat tile;
  scaled.convertTo(tile, CV_32F, 1.0 / 255);
  const bool bFast = schedule == Schedule::Fast;
  const cv::Mat H = bFast ? TileToSize(tile, tone.size())
                          : TileToHeight(TileToWidth(tile, tone.cols), tone.rows);

  const cv::Mat P = 1.0 - tone;
  cv::Mat logP, logH;
  cv::log(1.0 + P, logP);
  cv::log(1.0 + H, logH);
  // B, the exponent's quotient: the fast schedule writes it straight into the real parts of the
  // complex picture the transform takes.
  cv::Mat B, complex;
  (bFast ? complex : B).create(tone.size(), bFast ? CV_32FC2 : CV_32F);
  ForRows(tone.rows, schedule, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const float* num = logP.ptr<float>(y);
      const float* den = logH.ptr<float>(y);
      float* out = bFast ? complex.ptr<float>(y) : B.ptr<float>(y);
      const int step = bFast ? 2 : 1;
      // A black texture pixel (ln 1 = 0) gives 0, not inf or NaN, which the transform would
      // spread over the whole picture.
      for (int x = 0; x < tone.cols; ++x) {
        out[step * x] = den[x] != 0.0f ? num[x] / den[x] : 0.0f;
        if (bFast) out[2 * x + 1] = 0.0f;
      }
    }
  });

  // The two spectra are independent: the fast schedule makes them side by side, and keeps the
  // Laplacian's for the next picture of the size.
  cv::Mat spectrum, K;
  ForTasks(2, schedule, [&](int task) {
    if (task == 0) {
      if (bFast) {
        spectrum = complex;
      } else {
        const cv::Mat planes[] = {B, cv::Mat::zeros(B.size(), CV_32F)};
        cv::merge(planes, 2, spectrum);
      }
      cv::dft(spectrum, spectrum, 0);
    } else {
      K = bFast ? KeptLaplacianSpectrum(tone.size()) : LaplacianSpectrum(tone.size());
    }
  });
  return TextureRendering{H, spectrum, K};
}

cv::Mat FinishRenderTexture(const TextureRendering& started, Schedule schedule) {
  const cv::Mat& H = started.Texture;
  const cv::Mat& spectrum = started.Spectrum;
  const cv::Mat& K = started.Kernel;
  cv::Mat Q(spectrum.size(), CV_32FC2);
  ForRows(Q.rows, schedule, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const cv::Vec2f* b = spectrum.ptr<cv::Vec2f>(y);
      const cv::Vec2f* k = K.ptr<cv::Vec2f>(y);
      cv::Vec2f* q = Q.ptr<cv::Vec2f>(y);
      for (int x = 0; x < Q.cols; ++x) {
        q[x][0] = static_cast<float>(b[x][0] / (1.0 + kLambda * k[x][0]));
        q[x][1] = static_cast<float>(b[x][1] / (1.0 + kLambda * k[x][1]));
      }
    }
  });
  cv::Mat beta;
  cv::idft(Q, beta, cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);

  cv::Mat rendered = cv::Mat::zeros(H.size(), CV_32F);
  ForRows(rendered.rows, schedule, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const float* h = H.ptr<float>(y);
      const float* e = beta.ptr<float>(y);
      float* out = rendered.ptr<float>(y);
      for (int x = 0; x < rendered.cols; ++x) {
        // A black texture pixel stays black where the smoothed exponent dips below 0, instead of
        // becoming infinite (0 to a negative power) on its way to the 8-bit product.
        const bool bInfinite = h[x] == 0.0f && e[x] < 0.0f;
        out[x] = bInfinite ? 0.0f : static_cast<float>(std::pow(double(h[x]), double(e[x])));
      }
    }
  });
  return rendered;
}

namespace {

cv::Mat MultiplyStraight(const cv::Mat& a, const cv::Mat& b) {
  const cv::Mat fa = ToUnitFloat(a);
  const cv::Mat fb = ToUnitFloat(b);
  cv::Mat product = cv::Mat::zeros(a.size(), CV_32F);
  for (int y = 0; y < a.rows; ++y) {
    const float* pa = fa.ptr<float>(y);
    const float* pb = fb.ptr<float>(y);
    float* out = product.ptr<float>(y);
    for (int x = 0; x < a.cols; ++x) out[x] = pa[x] * pb[x];
  }
  cv::Mat bytes;
  product.convertTo(bytes, CV_8U, 255);
  return bytes;
}

// A layer's value on the 0..1 scale at column x of row `row`, as ToUnitFloat makes it.
inline float UnitValue(const cv::Mat& layer, int row, int x) {
  constexpr float kUnit = static_cast<float>(1.0 / 255);
  return layer.depth() == CV_8U ? static_cast<float>(layer.ptr<uchar>(row)[x]) * kUnit
                                : layer.ptr<float>(row)[x];
}

// The same conversions and product per pixel in one pass over stripes of rows.
cv::Mat MultiplyFast(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat bytes(a.size(), CV_8U);
  ForRows(a.rows, Schedule::Fast, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      uchar* out = bytes.ptr<uchar>(y);
      for (int x = 0; x < a.cols; ++x)
        out[x] = cv::saturate_cast<uchar>((UnitValue(a, y, x) * UnitValue(b, y, x)) * 255.0f);
    }
  });
  return bytes;
}

}  // namespace

cv::Mat MultiplyImages(const cv::Mat& a, const cv::Mat& b, Schedule schedule) {
  // b is read at a's size.
  QM_ASSERT(a.size() == b.size() && a.channels() == 1 && b.channels() == 1, "MultiplyImages");
  const auto unitDepth = [](const cv::Mat& m) { return m.depth() == CV_8U || m.depth() == CV_32F; };
  return schedule == Schedule::Fast && unitDepth(a) && unitDepth(b) ? MultiplyFast(a, b)
                                                                    : MultiplyStraight(a, b);
}

}  // namespace quillmark
