// Contextual regularisation of a transmission map over eight compass kernels. The straight
// version filters with each kernel and transforms each shrunk response; the fast one works all
// eight kernels out of one pass over each pixel's ring of neighbours, transforms the gathered
// responses once and works the kernels' transfer functions out in closed form.
#include "base/Regularization.h"

#include "base/Frame.h"
#include "base/Frequency.h"
#include "base/Lanes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quillmark {
namespace {

constexpr int kKernelCount = 8;

// The compass kernels: 5 on an arc of three neighbours, -3 on the other five, 0 in the centre;
// the arc moves one place clockwise from one kernel to the next. Each divided by its L2 norm.
std::array<cv::Mat, kKernelCount> CompassKernels() {
  static const float kValues[kKernelCount][9] = {
      {5, 5, 5, -3, 0, -3, -3, -3, -3}, {-3, 5, 5, -3, 0, 5, -3, -3, -3},
      {-3, -3, 5, -3, 0, 5, -3, -3, 5}, {-3, -3, -3, -3, 0, 5, -3, 5, 5},
      {-3, -3, -3, -3, 0, -3, 5, 5, 5}, {-3, -3, -3, 5, 0, -3, 5, 5, -3},
      {5, -3, -3, 5, 0, -3, 5, -3, -3}, {5, 5, -3, 5, 0, -3, -3, -3, -3},
  };
  std::array<cv::Mat, kKernelCount> kernels;
  for (int k = 0; k < kKernelCount; ++k) {
    cv::Mat_<float> kernel(3, 3);
    std::copy(kValues[k], kValues[k] + 9, kernel.begin());
    kernels[k] = kernel / cv::norm(kernel, cv::NORM_L2);
  }
  return kernels;
}

cv::Mat Filter(const cv::Mat& image, const cv::Mat& kernel) {
  cv::Mat out;
  cv::filter2D(image, out, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
  return out;
}

}  // namespace

cv::Mat Sign(const cv::Mat& values) {
  if (values.type() != CV_32FC1) RaiseAssert("I.type()==CV_32FC1", "Sign", __FILE__, __LINE__);
  cv::Mat sign = cv::Mat::zeros(values.size(), CV_32FC1);
  const float deadBand = 1e-6f;
  for (int y = 0; y < values.rows; ++y) {
    const float* in = values.ptr<float>(y);
    float* out = sign.ptr<float>(y);
    for (int x = 0; x < values.cols; ++x) {
      if (in[x] > deadBand)
        out[x] = 1.0f;
      else if (in[x] < -deadBand)
        out[x] = -1.0f;
    }
  }
  return sign;
}

cv::Mat DirectionWeight(const cv::Mat& image, const cv::Mat& kernel) {
  QM_ASSERT(image.type() == CV_8UC3, "DirectionWeight");
  cv::Mat scaled;
  image.convertTo(scaled, CV_32F, 1.0 / 255, 0);
  std::vector<cv::Mat> planes;
  cv::split(scaled, planes);
  for (cv::Mat& plane : planes) {
    cv::filter2D(plane, plane, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
    cv::pow(plane, 2.0, plane);
  }
  const cv::Mat sum = planes[0] + planes[1] + planes[2];
  cv::Mat weight;
  cv::exp(-sum / 0.5 / 2, weight);
  return weight;
}

namespace {

// The straight version: each kernel filtered and transformed on its own, as the method reads.
cv::Mat RegularizeStraight(const cv::Mat& image, const cv::Mat& boundary, float lambda) {
  const int rows = image.rows;
  const int cols = image.cols;
  const cv::Size size(cols, rows);
  const std::array<cv::Mat, kKernelCount> kernels = CompassKernels();

  std::array<cv::Mat, kKernelCount> weights;
  for (int k = 0; k < kKernelCount; ++k) weights[k] = DirectionWeight(image, kernels[k]);

  const cv::Mat boundarySpectrum = ImageDFT(boundary, size);
  // The summed squared magnitude of the kernels' transfer functions.
  cv::Mat kernelPower = cv::Mat::zeros(rows, cols, CV_32FC1);
  for (const cv::Mat& kernel : kernels) {
    std::vector<cv::Mat> parts;
    cv::split(Psf2Otf(kernel, size), parts);
    cv::pow(parts[0], 2.0, parts[0]);
    cv::pow(parts[1], 2.0, parts[1]);
    kernelPower = kernelPower + parts[0] + parts[1];
  }

  cv::Mat t = boundary;
  float beta = 1.0f;
  const float growth = static_cast<float>(std::sqrt(2.0) * 2.0);
  const float limit = 256.0f;
  while (limit > beta) {
    const float gamma = lambda / beta;
    // Shrink every kernel response by its weight, and gather the shrunk responses filtered
    // back by the turned kernel, in the Fourier domain.
    cv::Mat responses = cv::Mat::zeros(rows, cols, CV_32FC2);
    for (int k = 0; k < kKernelCount; ++k) {
      const cv::Mat response = Filter(t, kernels[k]);
      const cv::Mat sign = Sign(response);
      cv::Mat shrunk = cv::abs(response) - weights[k] / beta / 8.0;
      shrunk = cv::max(shrunk, 0.0);
      cv::multiply(shrunk, sign, shrunk, 1.0);
      cv::Mat turned;
      cv::flip(kernels[k], turned, -1);
      cv::filter2D(shrunk, shrunk, CV_32F, turned, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
      responses = responses + ImageDFT(shrunk, size);
    }

    cv::Mat solution = cv::Mat::zeros(rows, cols, CV_32FC2);
    for (int y = 0; y < rows; ++y) {
      const float* start = boundarySpectrum.ptr<float>(y);
      const float* gathered = responses.ptr<float>(y);
      const float* power = kernelPower.ptr<float>(y);
      float* out = solution.ptr<float>(y);
      for (int x = 0; x < cols; ++x) {
        const float divisor = power[x] + gamma;
        out[2 * x] = (gamma * start[2 * x] + gathered[2 * x]) / divisor;
        out[2 * x + 1] = (gamma * start[2 * x + 1] + gathered[2 * x + 1]) / divisor;
      }
    }
    // A new matrix each time, so that the caller's start map is never written.
    cv::Mat next;
    cv::idft(solution, next, cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
    t = next;
    beta = beta * growth;
  }
  return t;
}

// The fast version. Every compass kernel is 5 on an arc of three places of the ring of eight
// neighbours and -3 on the other five, over the norm sqrt(120): its response is
// (8 arc sum - 3 ring sum) / sqrt(120), so all eight responses come from one reading of the ring.
// Ring place m (clockwise from the top left) lies at kRingRow[m], kRingCol[m]; kernel k's arc is
// the places k, k + 1 and k + 2; place m + 4 is opposite place m.
constexpr int kRingRow[kKernelCount] = {-1, -1, -1, 0, 1, 1, 1, 0};
constexpr int kRingCol[kKernelCount] = {-1, 0, 1, 1, 1, 0, -1, -1};

using Planes = std::array<cv::Mat, kKernelCount>;

// A one-channel float plane with a frame of one pixel mirrored as cv::BORDER_DEFAULT does, so that
// the ring of every pixel (y, x) lies at fixed offsets around (y + 1, x + 1).
cv::Mat Framed(const cv::Mat& plane) {
  cv::Mat framed;
  cv::copyMakeBorder(plane, framed, 1, 1, 1, 1, cv::BORDER_DEFAULT);
  return framed;
}

// Mirrors the frame of a framed plane from its inside, as Framed does.
void MirrorFrame(cv::Mat& framed) {
  const int rows = framed.rows - 2;
  const int cols = framed.cols - 2;
  const int left = 1 + cv::borderInterpolate(-1, cols, cv::BORDER_DEFAULT);
  const int right = 1 + cv::borderInterpolate(cols, cols, cv::BORDER_DEFAULT);
  for (int y = 1; y <= rows; ++y) {
    float* row = framed.ptr<float>(y);
    row[0] = row[left];
    row[cols + 1] = row[right];
  }
  framed.row(1 + cv::borderInterpolate(-1, rows, cv::BORDER_DEFAULT)).copyTo(framed.row(0));
  framed.row(1 + cv::borderInterpolate(rows, rows, cv::BORDER_DEFAULT))
      .copyTo(framed.row(rows + 1));
}

// The ring of row y of a framed plane: place[m][x] is place m of pixel x.
struct RingRow {
  const float* Place[kKernelCount];
  RingRow(const cv::Mat& framed, int y) {
    for (int m = 0; m < kKernelCount; ++m)
      Place[m] = framed.ptr<float>(y + 1 + kRingRow[m]) + 1 + kRingCol[m];
  }
};

// The eight compass responses at columns x.. of a ring row.
template <class L>
void CompassResponses(const RingRow& ring, int x, typename L::V responses[kKernelCount]) {
  using V = typename L::V;
  V v[kKernelCount];
  for (int m = 0; m < kKernelCount; ++m) v[m] = L::Load(ring.Place[m] + x);
  const V sum = ((v[0] + v[1]) + (v[2] + v[3])) + ((v[4] + v[5]) + (v[6] + v[7]));
  const V eight = L::All(8.0f), three = L::All(3.0f);
  const V scale = L::All(static_cast<float>(1.0 / std::sqrt(120.0)));
  for (int k = 0; k < kKernelCount; ++k) {
    const V arc = v[k] + v[(k + 1) % kKernelCount] + v[(k + 2) % kKernelCount];
    responses[k] = (eight * arc - three * sum) * scale;
  }
}

// The eight weight planes: exp(-S_k), S_k the sum over B, G, R (on the 0..1 scale) of the squared
// response to kernel k.
Planes DirectionWeights(const cv::Mat& image) {
  cv::Mat scaled;
  image.convertTo(scaled, CV_32F, 1.0 / 255, 0);
  std::vector<cv::Mat> channels;
  cv::split(scaled, channels);
  for (cv::Mat& plane : channels) plane = Framed(plane);
  Planes weights;
  for (cv::Mat& w : weights) w.create(image.size(), CV_32FC1);
  ForRows(image.rows, Schedule::Fast, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const RingRow rings[3] = {{channels[0], y}, {channels[1], y}, {channels[2], y}};
      float* out[kKernelCount];
      for (int k = 0; k < kKernelCount; ++k) out[k] = weights[k].ptr<float>(y);
      lanes::ForColumns(image.cols, [&](auto lane, int x) {
        using L = decltype(lane);
        using V = typename L::V;
        V energy[kKernelCount];
        for (int c = 0; c < 3; ++c) {
          V responses[kKernelCount];
          CompassResponses<L>(rings[c], x, responses);
          for (int k = 0; k < kKernelCount; ++k)
            energy[k] =
                c == 0 ? responses[k] * responses[k] : energy[k] + responses[k] * responses[k];
        }
        for (int k = 0; k < kKernelCount; ++k) L::Store(out[k] + x, L::All(0.0f) - energy[k]);
      });
      for (const cv::Mat& w : weights) {
        const cv::Mat row = w.row(y);
        cv::exp(row, row);
      }
    }
  });
  return weights;
}

// The summed squared magnitude of the eight kernels' transfer functions at every frequency, in
// closed form: the sum over the lags l of the kernels' summed autocorrelation R(l) times
// cos(2 pi (u lx / cols + v ly / rows)).
cv::Mat KernelPower(cv::Size size) {
  const double scale = 1.0 / std::sqrt(120.0);
  double autocorrelation[5][5] = {};  // [ly + 2][lx + 2]
  for (int k = 0; k < kKernelCount; ++k) {
    double weight[kKernelCount];
    for (int m = 0; m < kKernelCount; ++m) {
      const int place = (m - k + kKernelCount) % kKernelCount;
      weight[m] = (place < 3 ? 5.0 : -3.0) * scale;
    }
    for (int a = 0; a < kKernelCount; ++a)
      for (int b = 0; b < kKernelCount; ++b)
        autocorrelation[kRingRow[a] - kRingRow[b] + 2][kRingCol[a] - kRingCol[b] + 2] +=
            weight[a] * weight[b];
  }
  // cos and sin of 2 pi i l / n for the lags l = 1, 2.
  const auto table = [](int n) {
    std::vector<std::array<double, 4>> t(n);  // cos 1, sin 1, cos 2, sin 2
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * CV_PI * i / n;
      t[i] = {std::cos(a), std::sin(a), std::cos(2 * a), std::sin(2 * a)};
    }
    return t;
  };
  const std::vector<std::array<double, 4>> across = table(size.width);
  const std::vector<std::array<double, 4>> down = table(size.height);
  cv::Mat power(size, CV_32FC1);
  ForRows(size.height, Schedule::Fast, [&](int begin, int end) {
    for (int v = begin; v < end; ++v) {
      // For each lx: sum over ly of R(lx, ly) cos(ly angle) and of R(lx, ly) sin(ly angle).
      const double cosY[5] = {down[v][2], down[v][0], 1.0, down[v][0], down[v][2]};
      const double sinY[5] = {-down[v][3], -down[v][1], 0.0, down[v][1], down[v][3]};
      double c[5] = {}, s[5] = {};
      for (int lx = 0; lx < 5; ++lx)
        for (int ly = 0; ly < 5; ++ly) {
          c[lx] += autocorrelation[ly][lx] * cosY[ly];
          s[lx] += autocorrelation[ly][lx] * sinY[ly];
        }
      float* out = power.ptr<float>(v);
      for (int u = 0; u < size.width; ++u) {
        // cos(a + b) = cos a cos b - sin a sin b, with cos and sin of -lx from those of lx.
        const std::array<double, 4>& a = across[u];
        const double value = c[2] + (c[3] + c[1]) * a[0] - (s[3] - s[1]) * a[1] +
                             (c[4] + c[0]) * a[2] - (s[4] - s[0]) * a[3];
        out[u] = static_cast<float>(value);
      }
    }
  });
  return power;
}

// The shrunk responses of three picture rows, one row r in slot r mod 3 (the rows a pixel's ring
// reaches are three consecutive ones): per row the eight kernels' planes and their sum, each with
// a mirrored column at either end.
class ShrunkRows {
 public:
  static constexpr int kPlanes = kKernelCount + 1;  // the eight kernels, then the sum

  explicit ShrunkRows(int cols)
      : Cols(cols), Stride(static_cast<size_t>(cols) + 2), Data(3 * kPlanes * Stride) {}

  int Columns() const { return Cols; }
  bool Holds(int row) const { return Row[row % 3] == row; }
  // Column x of plane `plane` of picture row `row`, x from -1 to cols.
  float* At(int row, int plane) {
    return Data.data() + (static_cast<size_t>(row % 3) * kPlanes + plane) * Stride + 1;
  }
  void Filled(int row) {
    const int left = cv::borderInterpolate(-1, Cols, cv::BORDER_DEFAULT);
    const int right = cv::borderInterpolate(Cols, Cols, cv::BORDER_DEFAULT);
    for (int plane = 0; plane < kPlanes; ++plane) {
      float* values = At(row, plane);
      values[-1] = values[left];
      values[Cols] = values[right];
    }
    Row[row % 3] = row;
  }

 private:
  int Cols;
  size_t Stride;
  std::vector<float> Data;
  int Row[3] = {-1, -1, -1};
};

// Row r of every kernel's response to the framed iterate t, shrunk towards 0 by its weight times
// `shrink`, 0 within the dead band; and their sum.
void ShrinkRow(const cv::Mat& t, const Planes& weights, float shrink, int r, ShrunkRows& shrunk) {
  const RingRow ring(t, r);
  const float* w[kKernelCount];
  float* out[kKernelCount];
  for (int k = 0; k < kKernelCount; ++k) {
    w[k] = weights[k].ptr<float>(r);
    out[k] = shrunk.At(r, k);
  }
  float* sum = shrunk.At(r, kKernelCount);
  lanes::ForColumns(t.cols - 2, [&](auto lane, int x) {
    using L = decltype(lane);
    using V = typename L::V;
    V responses[kKernelCount];
    CompassResponses<L>(ring, x, responses);
    const V zero = L::All(0.0f), deadBand = L::All(1e-6f), by = L::All(shrink);
    V total = zero;
    for (int k = 0; k < kKernelCount; ++k) {
      const V magnitude = lanes::Abs(responses[k]);
      const V kept = lanes::Select(magnitude > deadBand,
                                   lanes::Max(magnitude - L::Load(w[k] + x) * by, zero), zero);
      const V value = lanes::Select(responses[k] < zero, zero - kept, kept);
      L::Store(out[k] + x, value);
      total = total + value;
    }
    L::Store(sum + x, total);
  });
  shrunk.Filled(r);
}

// Row y of the shrunk responses filtered back by the turned kernels and summed. The turned kernel
// k reads the place opposite m with the weight kernel k has at m: the opposite of place m brings
// in the responses of the kernels whose arcs cover m (m, m - 1, m - 2).
void GatherRow(ShrunkRows& shrunk, int y, int rows, float* out) {
  const float* arcPlace[kKernelCount][3];
  const float* sumPlace[kKernelCount];
  for (int m = 0; m < kKernelCount; ++m) {
    const int o = (m + 4) % kKernelCount;
    const int row = cv::borderInterpolate(y + kRingRow[o], rows, cv::BORDER_DEFAULT);
    for (int j = 0; j < 3; ++j)
      arcPlace[m][j] = shrunk.At(row, (m + kKernelCount - j) % kKernelCount) + kRingCol[o];
    sumPlace[m] = shrunk.At(row, kKernelCount) + kRingCol[o];
  }
  lanes::ForColumns(shrunk.Columns(), [&](auto lane, int x) {
    using L = decltype(lane);
    using V = typename L::V;
    V arcs = L::All(0.0f), ring = L::All(0.0f);
    for (int m = 0; m < kKernelCount; ++m) {
      arcs = arcs + ((L::Load(arcPlace[m][0] + x) + L::Load(arcPlace[m][1] + x)) +
                     L::Load(arcPlace[m][2] + x));
      ring = ring + L::Load(sumPlace[m] + x);
    }
    const V scale = L::All(static_cast<float>(1.0 / std::sqrt(120.0)));
    L::Store(out + x, (L::All(8.0f) * arcs - L::All(3.0f) * ring) * scale);
  });
}

cv::Mat RegularizeFast(const cv::Mat& image, const cv::Mat& boundary, float lambda) {
  const int rows = image.rows;
  const int cols = image.cols;
  const cv::Size size(cols, rows);

  const Planes weights = DirectionWeights(image);
  cv::Mat boundarySpectrum;
  cv::dft(boundary, boundarySpectrum, cv::DFT_COMPLEX_OUTPUT);
  const cv::Mat kernelPower = KernelPower(size);

  // The iterate, framed; the gathered responses and their spectrum.
  cv::Mat t = Framed(boundary);
  cv::Mat gathered(size, CV_32FC1), spectrum(size, CV_32FC2);
  float beta = 1.0f;
  const float growth = static_cast<float>(std::sqrt(2.0) * 2.0);
  const float limit = 256.0f;
  while (limit > beta) {
    const float gamma = lambda / beta;
    const float shrink = 1.0f / (beta * 8.0f);
    ForRows(rows, Schedule::Fast, Stripes::OfRows(16), [&](int begin, int end) {
      ShrunkRows shrunk(cols);
      for (int y = begin; y < end; ++y) {
        for (int r = std::max(0, y - 1); r <= std::min(rows - 1, y + 1); ++r)
          if (!shrunk.Holds(r)) ShrinkRow(t, weights, shrink, r, shrunk);
        GatherRow(shrunk, y, rows, gathered.ptr<float>(y));
      }
    });

    cv::dft(gathered, spectrum, cv::DFT_COMPLEX_OUTPUT);
    ForRows(rows, Schedule::Fast, [&](int begin, int end) {
      for (int y = begin; y < end; ++y) {
        const float* start = boundarySpectrum.ptr<float>(y);
        const float* power = kernelPower.ptr<float>(y);
        float* out = spectrum.ptr<float>(y);
        for (int x = 0; x < cols; ++x) {
          const float divisor = power[x] + gamma;
          out[2 * x] = (gamma * start[2 * x] + out[2 * x]) / divisor;
          out[2 * x + 1] = (gamma * start[2 * x + 1] + out[2 * x + 1]) / divisor;
        }
      }
    });
    cv::Mat inside = t(cv::Rect(1, 1, cols, rows));
    cv::idft(spectrum, inside, cv::DFT_SCALE | cv::DFT_REAL_OUTPUT);
    MirrorFrame(t);
    beta = beta * growth;
  }
  return t(cv::Rect(1, 1, cols, rows)).clone();
}

}  // namespace

cv::Mat RegularizeTransmission(const cv::Mat& image, const cv::Mat& boundary, float lambda,
                               Schedule schedule) {
  QM_ASSERT(image.type() == CV_8UC3, "RegularizeTransmission");
  QM_ASSERT(boundary.type() == CV_32FC1 && boundary.size() == image.size(),
            "RegularizeTransmission");
  // The kernels' transfer functions are sampled on the picture's grid, which must hold a kernel.
  QM_ASSERT(image.rows >= 3 && image.cols >= 3, "RegularizeTransmission");
  return schedule == Schedule::Straight ? RegularizeStraight(image, boundary, lambda)
                                        : RegularizeFast(image, boundary, lambda);
}

}  // namespace quillmark
