// Dark-channel dehazing: the airlight from the brightest dark-channel pixels, the transmission
// from the dark channel of the picture divided by the airlight, refined by an edge-aware filter
// guided by the grey picture, the haze model inverted and the midtones lifted by a tone curve.
// HazeRemoval refines with the domain transform, DarkChannelDeHaze with the guided filter.
#include "filter/darkchannel.h"

#include "base/DarkChannel.h"
#include "base/Frame.h"
#include "quillmark.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/ximgproc/edge_filter.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace quillmark {
namespace {

// The guided filter's box means count their (2 r + 1)^2 pixels in an int.
constexpr int kMaxGuidedRadius = 23169;

// The floor of |t| before the power in the recovery.
constexpr double kTransmissionFloor = 0.0001;

// The largest spatial to colour sigma ratio of the domain transform.
constexpr double kMaxSigmaRatio = 1e6;

void CheckDehazeArguments(const char* func, const cv::Mat& image, int radius, float exponent,
                          float brighten) {
  // A negative patch radius has no window; a NaN or infinite exponent or brightening would turn
  // pixels into NaN before the 8-bit conversion.
  QM_ASSERT(radius >= 0, func);
  QM_ASSERT(KernelFits(2.0 * radius + 1.0, image), func);
  QM_ASSERT(std::isfinite(exponent), func);
  QM_ASSERT(std::isfinite(brighten), func);
}

// The picture divided by the airlight channel by channel, as floats.
cv::Mat NormaliseByAirlight(const cv::Mat& hazy, const cv::Vec3f& airlight) {
  cv::Mat pixels;
  hazy.convertTo(pixels, CV_32F, 1, 0);
  std::vector<cv::Mat> planes;
  cv::split(pixels, planes);
  for (int c = 0; c < 3; ++c) {
    // An airlight channel of 0 would divide 0 by 0 into NaN: that plane counts as wholly
    // airlight-coloured instead.
    if (airlight[c] == 0)
      planes[c].setTo(1.0);
    else
      planes[c] = planes[c] / static_cast<double>(airlight[c]);
  }
  cv::Mat normalised;
  cv::merge(planes, normalised);
  return normalised;
}

// 1 - omega d of a dark channel d on the 0..1 scale.
cv::Mat TransmissionOfDark(const cv::Mat& dark) {
  const float omega = 0.95f;
  return 1.0 - static_cast<double>(omega) * dark;
}

cv::Mat TransmissionStraight(const cv::Mat& hazy, const cv::Vec3f& airlight, int radius) {
  return TransmissionOfDark(
      GetDarkChannel(NormaliseByAirlight(hazy, airlight), radius, Schedule::Straight));
}

// The same steps with every per-value step looked up: the normalised byte of each channel value
// and the transmission of each dark-channel byte come from the straight steps run on every byte
// value. Only the channel minimum and the window minimum run over the picture.
cv::Mat TransmissionFast(const cv::Mat& hazy, const cv::Vec3f& airlight, int radius) {
  cv::Mat ramp(1, 256, CV_8UC1);
  for (int v = 0; v < 256; ++v) ramp.at<unsigned char>(0, v) = static_cast<unsigned char>(v);
  cv::Mat ramp3;
  cv::cvtColor(ramp, ramp3, cv::COLOR_GRAY2BGR);
  // As the float dark channel takes its normalised picture: scaled by 255 and saturated.
  cv::Mat byteTable;
  NormaliseByAirlight(ramp3, airlight).convertTo(byteTable, CV_8U, 255.0, 0);
  cv::Mat darkRamp;
  ramp.convertTo(darkRamp, CV_32F, 0.00392156862745098, 0);
  const cv::Mat transmissionTable = TransmissionOfDark(darkRamp);

  cv::Mat bytes;
  cv::LUT(hazy, byteTable, bytes);
  cv::Mat transmission;
  cv::LUT(GetDarkChannel(bytes, radius), transmissionTable, transmission);
  return transmission;
}

cv::Mat RefineByDomainTransform(const cv::Mat& transmission, const cv::Mat& guide,
                                float sigmaSpatial, float sigmaColor) {
  cv::Mat refined;
  cv::ximgproc::dtFilter(guide, transmission, refined, static_cast<double>(sigmaSpatial),
                         static_cast<double>(sigmaColor), cv::ximgproc::DTF_NC, 3);
  return refined;
}

cv::Mat BoxMean(const cv::Mat& image, int radius) {
  cv::Mat mean;
  cv::boxFilter(image, mean, CV_64F, cv::Size(2 * radius + 1, 2 * radius + 1), cv::Point(-1, -1),
                true, cv::BORDER_REFLECT);
  return mean;
}

// The slope a = cov / (var + eps) of a window from its means (q = mean a * guide + mean b, b the
// offset). Worked in double, and a window whose guide is flat gets slope 0: in single precision
// the variance of a flat bright area (a clipped sky) cancels to about -eps, and its inverse
// spreads NaN over the whole map.
inline double GuidedSlope(double mI, double mP, double mII, double mIP, double eps) {
  const double variance = mII - mI * mI;
  const double covariance = mIP - mI * mP;
  return variance > 0 ? covariance / (variance + eps) : 0.0;
}

// The guided filter as the method reads, one matrix operation after another.
cv::Mat GuidedStraight(const cv::Mat& transmission, const cv::Mat& guide, int radius, double eps) {
  cv::Mat intensity, input;
  guide.convertTo(intensity, CV_64F);
  transmission.convertTo(input, CV_64F);
  const cv::Mat meanI = BoxMean(intensity, radius);
  const cv::Mat meanP = BoxMean(input, radius);
  const cv::Mat meanII = BoxMean(intensity.mul(intensity), radius);
  const cv::Mat meanIP = BoxMean(intensity.mul(input), radius);
  cv::Mat slope(intensity.size(), CV_64F);
  cv::Mat offset(intensity.size(), CV_64F);
  for (int y = 0; y < intensity.rows; ++y) {
    for (int x = 0; x < intensity.cols; ++x) {
      const double mI = meanI.at<double>(y, x);
      const double mP = meanP.at<double>(y, x);
      const double a = GuidedSlope(mI, mP, meanII.at<double>(y, x), meanIP.at<double>(y, x), eps);
      slope.at<double>(y, x) = a;
      offset.at<double>(y, x) = mP - a * mI;
    }
  }
  const cv::Mat refined = BoxMean(slope, radius).mul(intensity) + BoxMean(offset, radius);
  cv::Mat result;
  refined.convertTo(result, CV_32F);
  return result;
}

// BoxMean of one-channel double images of one size, each worked as OpenCV's box filter works it,
// value for value, all of them side by side on several threads: the sums along the rows (mirrored
// at the ends, running from the left, or added up directly for windows of 3 and 5) in stripes of
// rows, then the running sums down the columns, over all rows, in stripes of columns.
std::vector<cv::Mat> BoxMeansFast(const std::vector<const cv::Mat*>& images, int radius) {
  const int count = static_cast<int>(images.size());
  const int rows = images[0]->rows, cols = images[0]->cols;
  const int size = 2 * radius + 1;
  const double scale = 1. / (size * size);
  std::vector<cv::Mat> rowSums(images.size()), means(images.size());
  for (int i = 0; i < count; ++i) {
    rowSums[size_t(i)].create(rows, cols, CV_64F);
    means[size_t(i)].create(rows, cols, CV_64F);
  }
  std::vector<int> sourceColumn(static_cast<size_t>(cols + 2 * radius));
  for (int x = 0; x < int(sourceColumn.size()); ++x)
    sourceColumn[size_t(x)] = cv::borderInterpolate(x - radius, cols, cv::BORDER_REFLECT);
  constexpr int kStripeRows = 32;
  const int rowStripes = (rows + kStripeRows - 1) / kStripeRows;
  ForTasks(count * rowStripes, Schedule::Fast, [&](int task) {
    const cv::Mat& image = *images[size_t(task % count)];
    cv::Mat& sums = rowSums[size_t(task % count)];
    const int begin = (task / count) * kStripeRows;
    const int end = std::min(rows, begin + kStripeRows);
    std::vector<double> extended(sourceColumn.size());
    for (int y = begin; y < end; ++y) {
      const double* in = image.ptr<double>(y);
      for (size_t x = 0; x < extended.size(); ++x) extended[x] = in[sourceColumn[x]];
      const double* e = extended.data();
      double* d = sums.ptr<double>(y);
      if (size == 3) {
        for (int x = 0; x < cols; ++x) d[x] = e[x] + e[x + 1] + e[x + 2];
      } else if (size == 5) {
        for (int x = 0; x < cols; ++x) d[x] = e[x] + e[x + 1] + e[x + 2] + e[x + 3] + e[x + 4];
      } else {
        double sum = 0;
        for (int i = 0; i < size; ++i) sum += e[i];
        d[0] = sum;
        for (int x = 0; x < cols - 1; ++x) {
          sum += e[x + size] - e[x];
          d[x + 1] = sum;
        }
      }
    }
  });
  std::vector<int> sourceRow(static_cast<size_t>(rows + 2 * radius));
  for (int y = 0; y < int(sourceRow.size()); ++y)
    sourceRow[size_t(y)] = cv::borderInterpolate(y - radius, rows, cv::BORDER_REFLECT);
  // Wide stripes read the rows' sums in long runs; about four a thread share the work out.
  const int stripeColumns =
      std::max(16, cols * count / (4 * std::max(cv::getNumThreads(), 1)));
  const int columnStripes = (cols + stripeColumns - 1) / stripeColumns;
  ForTasks(count * columnStripes, Schedule::Fast, [&](int task) {
    const cv::Mat& sums = rowSums[size_t(task % count)];
    cv::Mat& mean = means[size_t(task % count)];
    const int first = (task / count) * stripeColumns;
    const int width = std::min(cols, first + stripeColumns) - first;
    std::vector<double> sum(static_cast<size_t>(width), 0.0);
    const auto row = [&](int virtualRow) {
      return sums.ptr<double>(sourceRow[size_t(virtualRow)]) + first;
    };
    for (int k = 0; k < size - 1; ++k) {
      const double* added = row(k);
      for (int i = 0; i < width; ++i) sum[size_t(i)] += added[i];
    }
    for (int y = 0; y < rows; ++y) {
      const double* added = row(y + size - 1);
      const double* removed = row(y);
      double* out = mean.ptr<double>(y) + first;
      for (int i = 0; i < width; ++i) {
        const double s = sum[size_t(i)] + added[i];
        out[i] = s * scale;
        sum[size_t(i)] = s - removed[i];
      }
    }
  });
  return means;
}

// The guided filter's work on the guide alone: its values and their squares in double, and their
// box means.
struct GuideMeans {
  cv::Mat Intensity, MeanI, MeanII;
};

GuideMeans StartGuidedFast(const cv::Mat& guide, int radius) {
  QM_ASSERT(guide.type() == CV_8UC1, "RefineByGuidedFilter");
  const int rows = guide.rows, cols = guide.cols;
  cv::Mat intensity(rows, cols, CV_64F), squares(rows, cols, CV_64F);
  ForRows(rows, Schedule::Fast, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const unsigned char* g = guide.ptr<unsigned char>(y);
      double* i = intensity.ptr<double>(y);
      double* ii = squares.ptr<double>(y);
      for (int x = 0; x < cols; ++x) {
        i[x] = static_cast<double>(g[x]);
        ii[x] = i[x] * i[x];
      }
    }
  });
  std::vector<cv::Mat> means = BoxMeansFast({&intensity, &squares}, radius);
  return GuideMeans{intensity, means[0], means[1]};
}

// The same steps as GuidedStraight with the guide's part made (StartGuidedFast), each stage's box
// means on several threads and the per-pixel passes in stripes of rows.
cv::Mat FinishGuidedFast(const cv::Mat& transmission, const GuideMeans& started, int radius,
                         double eps) {
  const cv::Mat& intensity = started.Intensity;
  QM_ASSERT(transmission.type() == CV_32FC1 && intensity.size() == transmission.size(),
            "RefineByGuidedFilter");
  const int rows = intensity.rows, cols = intensity.cols;
  cv::Mat input(rows, cols, CV_64F), products(rows, cols, CV_64F);
  ForRows(rows, Schedule::Fast, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const float* t = transmission.ptr<float>(y);
      const double* i = intensity.ptr<double>(y);
      double* p = input.ptr<double>(y);
      double* ip = products.ptr<double>(y);
      for (int x = 0; x < cols; ++x) {
        p[x] = static_cast<double>(t[x]);
        ip[x] = i[x] * p[x];
      }
    }
  });
  const std::vector<cv::Mat> means = BoxMeansFast({&input, &products}, radius);
  const cv::Mat &meanI = started.MeanI, &meanP = means[0], &meanII = started.MeanII,
                &meanIP = means[1];
  cv::Mat slope(rows, cols, CV_64F);
  cv::Mat offset(rows, cols, CV_64F);
  ForRows(rows, Schedule::Fast, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const double* mI = meanI.ptr<double>(y);
      const double* mP = meanP.ptr<double>(y);
      const double* mII = meanII.ptr<double>(y);
      const double* mIP = meanIP.ptr<double>(y);
      double* a = slope.ptr<double>(y);
      double* b = offset.ptr<double>(y);
      for (int x = 0; x < cols; ++x) {
        a[x] = GuidedSlope(mI[x], mP[x], mII[x], mIP[x], eps);
        b[x] = mP[x] - a[x] * mI[x];
      }
    }
  });
  const std::vector<cv::Mat> smoothed = BoxMeansFast({&slope, &offset}, radius);
  const cv::Mat &meanSlope = smoothed[0], &meanOffset = smoothed[1];
  cv::Mat result(rows, cols, CV_32F);
  ForRows(rows, Schedule::Fast, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const double* a = meanSlope.ptr<double>(y);
      const double* b = meanOffset.ptr<double>(y);
      const double* i = intensity.ptr<double>(y);
      float* out = result.ptr<float>(y);
      for (int x = 0; x < cols; ++x) out[x] = static_cast<float>(a[x] * i[x] + b[x]);
    }
  });
  return result;
}

cv::Mat BrightnessStraight(const cv::Mat& image, float brighten) {
  if (image.depth() == CV_8U) {
    cv::Mat scaled;
    image.convertTo(scaled, CV_32F, 0.00392156862745098);
    cv::Mat result;
    BrightnessStraight(scaled, brighten).convertTo(result, CV_8U, 255.0);
    return result;
  }
  // x + (v / 100) x (1 - x): lifts (v > 0) or lowers (v < 0) the midtones, keeps 0 and 1.
  const cv::Mat lift = image * static_cast<double>(brighten) / 100;
  cv::Mat product;
  cv::multiply(image, lift, product, 1.0);
  return image + lift - product;
}

}  // namespace

cv::Mat DarkChannelTransmission(const cv::Mat& hazy, const cv::Vec3f& airlight, int radius,
                                Schedule schedule) {
  return schedule == Schedule::Straight ? TransmissionStraight(hazy, airlight, radius)
                                        : TransmissionFast(hazy, airlight, radius);
}

cv::Mat RefineByGuidedFilter(const cv::Mat& transmission, const cv::Mat& guide, int radius,
                             double eps, Schedule schedule) {
  if (schedule == Schedule::Straight) return GuidedStraight(transmission, guide, radius, eps);
  QM_ASSERT(guide.size() == transmission.size(), "RefineByGuidedFilter");
  return FinishGuidedFast(transmission, StartGuidedFast(guide, radius), radius, eps);
}

cv::Mat BrightnessCurve(const cv::Mat& image, float brighten, Schedule schedule) {
  if (schedule == Schedule::Straight || image.depth() != CV_8U)
    return BrightnessStraight(image, brighten);
  // An 8-bit value's curve depends on the value alone: the straight curve of every byte value,
  // looked up.
  cv::Mat ramp(1, 256, CV_8U);
  for (int v = 0; v < 256; ++v) ramp.at<unsigned char>(0, v) = static_cast<unsigned char>(v);
  cv::Mat result;
  cv::LUT(image, BrightnessStraight(ramp, brighten), result);
  return result;
}

namespace {

// The pipeline both exports share; `refine` takes the transmission and the grey guide, and
// `beside` (when given) works on the grey guide beside the airlight, whose sort runs on one
// thread.
template <class Refine>
cv::Mat DarkChannelPipeline(const cv::Mat& hazy, int radius, float exponent, float brighten,
                            Refine&& refine,
                            const std::function<void(const cv::Mat&)>& beside = {}) {
  const cv::Mat continuous = hazy.clone();
  cv::Mat grey;
  cv::cvtColor(hazy, grey, cv::COLOR_BGR2GRAY);
  cv::Vec3f airlight;
  if (beside) {
    ForTasks(2, Schedule::Fast, [&](int task) {
      if (task == 0)
        airlight = DarkChannelAirlight(continuous, radius);
      else
        beside(grey);
    });
  } else {
    airlight = DarkChannelAirlight(continuous, radius);
  }
  const cv::Mat transmission = DarkChannelTransmission(hazy, airlight, radius);
  const cv::Mat refined = refine(transmission, grey);
  const cv::Mat scene = RecoverRadiance(hazy, refined, airlight, exponent, kTransmissionFloor);
  return BrightnessCurve(scene, brighten);
}

cv::Mat HazeRemoval(const cv::Mat& hazy, int radius, float sigmaSpatial, float sigmaColor,
                    float exponent, float brighten) {
  if (hazy.empty()) RaiseAssert("!HazeImg.empty()", "HazeRemoval", __FILE__, __LINE__);
  CheckDehazeArguments("HazeRemoval", hazy, radius, exponent, brighten);
  return DarkChannelPipeline(
      hazy, radius, exponent, brighten, [&](const cv::Mat& transmission, const cv::Mat& grey) {
        return RefineByDomainTransform(transmission, grey, sigmaSpatial, sigmaColor);
      });
}

cv::Mat DarkChannelDeHaze(const cv::Mat& hazy, int radius, int guidedRadius, double eps,
                          float exponent, float brighten) {
  if (hazy.empty()) RaiseAssert("!HazeImg.empty()", "DarkChannelDeHaze", __FILE__, __LINE__);
  CheckDehazeArguments("DarkChannelDeHaze", hazy, radius, exponent, brighten);
  // The guided filter takes no negative radius and no negative (or NaN) regularisation.
  QM_ASSERT(guidedRadius >= 0 && guidedRadius <= kMaxGuidedRadius, "DarkChannelDeHaze");
  QM_ASSERT(KernelFits(2.0 * guidedRadius + 1.0, hazy), "DarkChannelDeHaze");
  QM_ASSERT(eps >= 0, "DarkChannelDeHaze");
  GuideMeans guide;
  return DarkChannelPipeline(
      hazy, radius, exponent, brighten,
      [&](const cv::Mat& transmission, const cv::Mat&) {
        return FinishGuidedFast(transmission, guide, guidedRadius, eps);
      },
      [&](const cv::Mat& grey) { guide = StartGuidedFast(grey, guidedRadius); });
}

}  // namespace
}  // namespace quillmark

using quillmark::RunFilter;

extern "C" {

void QM_CALL HazeRemoval(const unsigned char* src, unsigned char* dst, int width, int height,
                         int stride, int radius, float sigmaSpatial, float sigmaColor,
                         float exponent, float brighten) {
  RunFilter("HazeRemoval", src, dst, width, height, stride, [&](const cv::Mat& image) {
    // The domain transform reads out of its rows when the spatial sigma, or its ratio to the
    // colour sigma, overflows its distances.
    QM_ASSERT(sigmaSpatial > 0.0f && quillmark::KernelFits(sigmaSpatial, image), "HazeRemoval");
    QM_ASSERT(std::isfinite(sigmaColor) && sigmaColor > 0.0f &&
                  double(sigmaSpatial) / sigmaColor <= quillmark::kMaxSigmaRatio,
              "HazeRemoval");
    return quillmark::HazeRemoval(image, radius, sigmaSpatial, sigmaColor, exponent, brighten);
  });
}

void QM_CALL DarkChannelDeHaze(const unsigned char* src, unsigned char* dst, int width, int height,
                               int stride, int radius, int guidedRadius, double eps, float exponent,
                               float brighten) {
  RunFilter("DarkChannelDeHaze", src, dst, width, height, stride, [&](const cv::Mat& image) {
    return quillmark::DarkChannelDeHaze(image, radius, guidedRadius, eps, exponent, brighten);
  });
}

}  // extern "C"
