// The retinex: its scale tables worked by hand, the recursive Gaussian against the moments of a
// Gaussian, the whole filter against a double-precision reference written here, and the
// independence of every call from the calls before it and beside it.
#include "PixelBuffers.h"
#include "Schedules.h"
#include "filter/retinex.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

namespace quillmark::test {
namespace {

// One row of the worked table. Expected lists just the entries ComputeScales has to fill, so its
// length also tells the test where the untouched rest of the table begins.
struct ScalesCase {
  int Mode, Scale, Count;
  std::vector<float> Expected;
};

TEST(RetinexScales, GiveTheWorkedTables) {
  // Modes 1 and 2 step through powers of scale - 2 with exponent i / count. For three scales the
  // powers are 1, 238^(1/3) = 6.2 and 238^(2/3) = 38.4, so mode 1 gives 3, 8.2, 40.4 and mode 2
  // gives 239, 233.8, 201.6. One or two scales come out the same whatever the mode.
  const double base = 238.0;  // scale - 2
  const ScalesCase cases[] = {
      {0, 240, 1, {120.0f}},
      {2, 240, 1, {120.0f}},
      {0, 240, 2, {120.0f, 240.0f}},
      {1, 240, 2, {120.0f, 240.0f}},
      {0, 240, 3, {2.0f, 82.0f, 162.0f}},
      {0, 100, 4, {2.0f, 27.0f, 52.0f, 77.0f}},
      {1, 240, 3, {3.0f, float(2 + std::cbrt(base)), float(2 + std::cbrt(base * base))}},
      {2, 240, 3, {239.0f, float(240 - std::cbrt(base)), float(240 - std::cbrt(base * base))}},
  };
  for (const ScalesCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << ", " << c.Count << " scales");
    RetinexScales table{};
    // No expected entry is negative, so -7 marks the slots past Count that ComputeScales must
    // leave alone.
    table.fill(-7.0f);
    ComputeScales(c.Mode, c.Scale, c.Count, table);
    for (size_t i = 0; i < c.Expected.size(); ++i)
      EXPECT_NEAR(table[i], c.Expected[i], 1e-3 * c.Expected[i]) << "entry " << i;
    for (size_t i = c.Expected.size(); i < table.size(); ++i) EXPECT_EQ(table[i], -7.0f);
  }
}

TEST(RetinexScales, UnknownModeKeepsTheTableAndTooManyScalesAreRefused) {
  RetinexScales table{};
  table.fill(5.0f);
  ComputeScales(3, 240, 3, table);
  for (const float entry : table) EXPECT_EQ(entry, 5.0f);
  // A full table is still accepted. Mode 0 steps by 240 / 8 = 30 from 2, so the last entry is 7 *
  // 30 + 2 = 212; one more scale has to throw.
  ComputeScales(0, 240, kMaxRetinexScales, table);
  EXPECT_FLOAT_EQ(table[kMaxRetinexScales - 1], 7 * 30.0f + 2);
  EXPECT_THROW(ComputeScales(0, 240, kMaxRetinexScales + 1, table), cv::Exception);
}

// The response of the recursive smoothing to an impulse is close to a Gaussian of the sigma:
// unit sum, a spread a little wider than the sigma (as this approximation is), centred three
// samples after the impulse (the backward pass reads the forward store three places early).
TEST(RetinexSmoothing, ImpulseResponseHasTheMomentsOfTheGaussian) {
  for (const float sigma : {3.0f, 8.0f, 20.0f}) {
    SCOPED_TRACE(sigma);
    // The impulse sits 300 samples from either end, 15 sigmas even at sigma 20, so the tails cut
    // off at the ends don't disturb the moments.
    const int length = 600, at = 300;
    std::vector<float> line(length, 0.0f), out(length, 0.0f);
    line[at] = 1.0f;
    SmoothLine(ComputeCoefficients(sigma), length, line.data(), out.data(), 1);
    double sum = 0, mean = 0, spread = 0;
    for (int i = 0; i < length; ++i) sum += out[i];
    // Dividing by the measured sum keeps mean and spread true moments even when the sum is
    // slightly off 1.
    for (int i = 0; i < length; ++i) mean += i * out[i] / sum;
    for (int i = 0; i < length; ++i) spread += (i - mean) * (i - mean) * out[i] / sum;
    EXPECT_NEAR(sum, 1.0, 1e-3);
    EXPECT_NEAR(mean, at + 3, 0.05);
    EXPECT_GE(std::sqrt(spread), sigma);
    EXPECT_LE(std::sqrt(spread), 1.12 * sigma);
  }
}

TEST(RetinexSmoothing, KeepsAConstantLineAndStepsThroughColumns) {
  // A column of a 5-wide block: every fifth value, the others untouched.
  const int length = 40, step = 5;
  std::vector<float> block(length * step, 9.0f), out(length * step, -1.0f);
  // Only indices 2, 7, 12 and so on belong to the column. A read from a neighbouring column would
  // pull the result from 37 towards 9, and a stray write would replace a -1 in the output.
  for (int i = 0; i < length; ++i) block[i * step + 2] = 37.0f;
  SmoothLine(ComputeCoefficients(4.0f), length, &block[2], &out[2], step);
  for (int i = 0; i < length * step; ++i) {
    if (i % step == 2)
      EXPECT_NEAR(out[i], 37.0f, 1e-3f) << i;
    else
      EXPECT_EQ(out[i], -1.0f) << i;
  }
}

// The whole filter in double precision, straight from its description.
std::vector<unsigned char> ReferenceRetinex(const std::vector<unsigned char>& bgr, int width,
                                            int height, int scale, int count, int mode,
                                            double cvar) {
  // A negative count becomes an empty table; converted to size_t unclamped it would ask for an
  // enormous vector. With three or more scales and an unknown mode no branch below assigns
  // anything, so the sigmas stay 0.
  std::vector<double> sigmas(std::max(count, 0), 0.0);
  const double s = scale;
  for (int i = 0; i < count; ++i) {
    if (count == 1)
      sigmas[i] = s / 2;
    else if (count == 2)
      sigmas[i] = i == 0 ? s / 2 : s;
    else if (mode == 0)
      sigmas[i] = i * s / count + 2;
    else if (mode == 1)
      sigmas[i] = 2 + std::pow(s - 2, double(i) / count);
    else if (mode == 2)
      sigmas[i] = s - std::pow(s - 2, double(i) / count);
  }
  const auto smooth = [](double sigma, std::vector<double>& line) {
    // The middle formula can't serve large sigmas: its square root turns negative above about 3.7.
    // Below 0.5 q stays at the value the middle formula reaches there, 0.1147705, so a sigma of 0
    // still gives a usable, very light smoothing.
    double q = sigma >= 2.5   ? 0.98711 * sigma - 0.9633
               : sigma >= 0.5 ? 3.97156 - 4.14554 * std::sqrt(1 - 0.26891 * sigma)
                              : 0.1147705;
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
    const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
    const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
    const double b3 = 0.422205 * q * q * q;
    // B is what the three feedback weights leave over from 1, so the gain is one and a constant
    // line keeps its value.
    const double B = 1 - (b1 + b2 + b3) / b0;
    const size_t n = line.size();
    // The three values before the line repeat its first sample, as if the line went on unchanged
    // to the left; zeros there would darken the start.
    std::vector<double> f(n + 3, line[0]), b(n + 3);
    for (size_t i = 0; i < n; ++i)
      f[i + 3] = (b1 * f[i + 2] + b2 * f[i + 1] + b3 * f[i]) / b0 + B * line[i];
    // The backward pass starts from the last forward result, f[n + 2], repeated three times.
    // Sample i's forward result is stored at f[i + 3] but the loop reads f[i], which delays the
    // output by three samples. The impulse test expects the same shift, so the indices must stay
    // as they are.
    b[n] = b[n + 1] = b[n + 2] = f[n + 2];
    for (size_t i = n; i-- > 0;)
      line[i] = b[i] = (b1 * b[i + 1] + b2 * b[i + 2] + b3 * b[i + 3]) / b0 + B * f[i];
  };
  const size_t pixels = size_t(width) * height;
  std::vector<double> acc(pixels * 3, 0.0);
  for (int c = 0; c < 3; ++c) {
    std::vector<double> rows(pixels);
    // Adding 1 keeps the logarithms finite: a byte of 0 enters as 1, whose log is 0.
    for (size_t j = 0; j < pixels; ++j) rows[j] = bgr[j * 3 + c] + 1.0;
    // The row pass writes back into rows, which isn't reset between scales, so each scale smooths
    // rows already smoothed by the scales before it. The order of the sigmas therefore matters.
    for (int k = 0; k < count; ++k) {
      for (int y = 0; y < height; ++y) {
        std::vector<double> line(rows.begin() + y * width, rows.begin() + (y + 1) * width);
        smooth(sigmas[k], line);
        std::copy(line.begin(), line.end(), rows.begin() + y * width);
      }
      // Columns are smoothed in a copy and never written back, so vertical smoothing doesn't build
      // up from scale to scale as the horizontal one does.
      for (int x = 0; x < width; ++x) {
        std::vector<double> line(height);
        for (int y = 0; y < height; ++y) line[y] = rows[y * width + x];
        smooth(sigmas[k], line);
        for (int y = 0; y < height; ++y)
          acc[(y * width + x) * 3 + c] +=
              (std::log(bgr[(y * width + x) * 3 + c] + 1.0) - std::log(line[y])) / count;
      }
    }
  }
  for (size_t j = 0; j < pixels; ++j) {
    // The 3.0 is the 1 added to each of the three channels. The factor below is thus log(128 *
    // share), where share is the channel's part of the pixel's sum; a grey pixel gets log(128 /
    // 3), about 3.75, in every channel.
    const double l = std::log(bgr[j * 3] + bgr[j * 3 + 1] + bgr[j * 3 + 2] + 3.0);
    for (int c = 0; c < 3; ++c) acc[j * 3 + c] *= std::log((bgr[j * 3 + c] + 1.0) * 128) - l;
  }
  // Mean and variance run over all three channels together, so one common stretch applies to the
  // whole picture. It maps mean - cvar * deviation to 0 and mean + cvar * deviation to 255.
  double mean = 0, squares = 0;
  for (const double v : acc) mean += v / acc.size();
  for (const double v : acc) squares += (v - mean) * (v - mean) / acc.size();
  const double low = mean - cvar * std::sqrt(squares);
  double range = 2 * cvar * std::sqrt(squares);
  // Without any spread the division would be 0 / 0; with range 1 every value equal to the mean
  // becomes 0, black.
  if (range == 0) range = 1;
  std::vector<unsigned char> out(acc.size());
  // Clamping has to come before the cast, since converting an out-of-range double to unsigned char
  // is undefined. The cast drops the fraction, so 127.9 becomes 127.
  for (size_t i = 0; i < acc.size(); ++i)
    out[i] = static_cast<unsigned char>(std::clamp((acc[i] - low) * 255 / range, 0.0, 255.0));
  return out;
}

// Every destination starts from the same 0x5C fill, so two runs can be compared by their whole
// Bytes, including those the filter leaves alone.
PixelBuffer RunMsrcr(const PixelBuffer& src, int scale, int count, int mode, float cvar) {
  PixelBuffer dst = MakeBuffer(src.Width, src.Height, src.Channels, src.Stride, 0x5C);
  MSRCR(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, scale, count, mode, cvar);
  return dst;
}

// Single against double precision: a value may land on the other side of a whole number.
void ExpectNearReference(const std::vector<unsigned char>& got,
                         const std::vector<unsigned char>& want) {
  ASSERT_EQ(got.size(), want.size());
  int worst = 0, differing = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    worst = std::max(worst, std::abs(got[i] - want[i]));
    differing += got[i] != want[i];
  }
  EXPECT_LE(worst, 1);
  // At most one byte in a hundred may differ: 36 of the 3600 values of a 40 x 30 picture.
  EXPECT_LE(differing, int(got.size() / 100)) << "of " << got.size();
}

struct MsrcrCase {
  int Scale, Count, Mode;
  float Cvar;
};

TEST(Msrcr, MatchesTheDoublePrecisionReference) {
  const PixelBuffer src = MakePicture(40, 30, 3, 40 * 3, 3);
  const MsrcrCase cases[] = {{15, 3, 0, 1.2f}, {30, 1, 0, 2.0f}, {12, 2, 2, 1.2f},
                             {20, 3, 1, 1.5f}, {20, 4, 2, 1.2f}, {40, 8, 0, 3.0f}};
  for (const MsrcrCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.Scale << ", " << c.Count << " scales, mode "
                                    << c.Mode << ", cvar " << c.Cvar);
    ExpectNearReference(
        BgrBytes(RunMsrcr(src, c.Scale, c.Count, c.Mode, c.Cvar)),
        ReferenceRetinex(BgrBytes(src), src.Width, src.Height, c.Scale, c.Count, c.Mode, c.Cvar));
  }
}

TEST(Msrcr, UniformPictureAndNoScalesComeOutBlack) {
  // Smoothing leaves each flat channel as it was, so the log ratios vanish although the channels
  // differ from one another. A count of 0 or below adds up nothing and ends in the same zero
  // spread.
  PixelBuffer uniform = MakeBuffer(32, 24, 3, 96, 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      uniform.At(x, y, 0) = 40, uniform.At(x, y, 1) = 90, uniform.At(x, y, 2) = 200;
  for (const std::vector<unsigned char>& out :
       {BgrBytes(RunMsrcr(uniform, 15, 3, 0, 1.2f)),
        BgrBytes(RunMsrcr(MakePicture(32, 24, 3, 96), 15, 0, 0, 1.2f)),
        BgrBytes(RunMsrcr(MakePicture(32, 24, 3, 96), 15, -4, 0, 1.2f))})
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0);
}

TEST(Msrcr, ResultNeverDependsOnEarlierCalls) {
  const PixelBuffer src = MakePicture(48, 32, 4, 48 * 4 + 3, 5);
  const PixelBuffer other = MakePicture(20, 20, 3, 60, 9);
  // An unknown mode with three scales works on the first-call table, all sigmas 0.
  for (const MsrcrCase& c : {MsrcrCase{15, 3, 0, 1.2f}, MsrcrCase{25, 3, 7, 2.0f}}) {
    SCOPED_TRACE(c.Mode);
    const PixelBuffer first = RunMsrcr(src, c.Scale, c.Count, c.Mode, c.Cvar);
    EXPECT_EQ(RunMsrcr(src, c.Scale, c.Count, c.Mode, c.Cvar).Bytes, first.Bytes);
    // A run with another size, eight scales and a known mode comes in between. Were its sigmas
    // kept anywhere, the mode 7 case, which sets none of its own, would pick them up and change.
    RunMsrcr(other, 60, 8, 1, 0.5f);
    EXPECT_EQ(RunMsrcr(src, c.Scale, c.Count, c.Mode, c.Cvar).Bytes, first.Bytes);
  }
  // Mode 7 with three scales never reads the scale in the reference, so 0 can stand there instead
  // of 25.
  ExpectNearReference(BgrBytes(RunMsrcr(src, 25, 3, 7, 2.0f)),
                      ReferenceRetinex(BgrBytes(src), 48, 32, 0, 3, 7, 2.0));
}

TEST(Msrcr, RefusesMoreScalesThanTheTableHolds) {
  const PixelBuffer src = MakePicture(16, 12, 3, 48);
  const PixelBuffer before = RunMsrcr(src, 15, 3, 0, 1.2f);
  for (const int count : {kMaxRetinexScales + 1, 1000}) {
    PixelBuffer dst = MakeBuffer(16, 12, 3, 48, 0x5C);
    const PixelBuffer untouched = dst;
    // The code stays empty when nothing is thrown, so the comparison below also fails for a call
    // that was wrongly accepted.
    std::optional<int> code;
    try {
      MSRCR(src.Data(), dst.Data(), 16, 12, 48, 15, count, 0, 1.2f);
    } catch (const cv::Exception& e) {
      code = e.code;
      EXPECT_EQ(e.func, "MSRCR");
    }
    EXPECT_EQ(code, cv::Error::StsAssert);
    EXPECT_EQ(dst.Bytes, untouched.Bytes);
  }
  EXPECT_EQ(RunMsrcr(src, 15, 3, 0, 1.2f).Bytes, before.Bytes);
  EXPECT_NO_THROW(RunMsrcr(src, 15, kMaxRetinexScales, 2, 1.2f));
}

TEST(Msrcr, CallsMayOverlap) {
  const PixelBuffer src = MakePicture(64, 48, 3, 64 * 3, 11);
  const MsrcrCase cases[] = {
      {15, 3, 0, 1.2f}, {40, 5, 1, 2.0f}, {30, 4, 2, 1.0f}, {20, 3, 9, 1.5f}};
  std::vector<PixelBuffer> serial;
  for (const MsrcrCase& c : cases)
    serial.push_back(RunMsrcr(src, c.Scale, c.Count, c.Mode, c.Cvar));
  // One slot per thread exists before the first thread starts. Each thread appends only to its own
  // slot, so no lock is needed, and the results are compared after all have joined.
  std::vector<std::vector<PixelBuffer>> parallel(std::size(cases));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < std::size(cases); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        const MsrcrCase& c = cases[t];
        parallel[t].push_back(RunMsrcr(src, c.Scale, c.Count, c.Mode, c.Cvar));
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t < std::size(cases); ++t)
    for (const PixelBuffer& out : parallel[t]) EXPECT_EQ(out.Bytes, serial[t].Bytes) << t;
}

using RetinexSchedule = ScheduleTest;

TEST_F(RetinexSchedule, FastMatchesStraight) {
  // Widths across the blocks of columns the fast version smooths together.
  const cv::Size sizes[] = {{1, 1}, {7, 1}, {1, 9}, {23, 17}, {37, 5}, {64, 48}};
  const MsrcrCase cases[] = {{15, 3, 0, 1.2f}, {240, 1, 0, 2.0f}, {12, 2, 2, 1.2f},
                             {20, 3, 1, 1.5f}, {40, 8, 0, 3.0f},  {30, 0, 0, 1.2f}};
  int seed = 1;
  for (const cv::Size size : sizes) {
    const cv::Mat picture = SchedulePicture(size, seed++);
    for (const MsrcrCase& c : cases) {
      SCOPED_TRACE(testing::Message() << size << " scale " << c.Scale << ", " << c.Count
                                      << " scales, mode " << c.Mode);
      const RetinexParams params{c.Scale, c.Count, c.Mode, c.Cvar};
      // The filter overwrites its input, so each schedule needs its own copy. A clone has no gaps
      // between rows, which matters because RetinexInPlace is given no stride.
      cv::Mat fast = picture.clone(), straight = picture.clone();
      RetinexInPlace(fast.data, size.width, size.height, 3, params);
      RetinexInPlace(straight.data, size.width, size.height, 3, params, Schedule::Straight);
      // Unlike the comparison with the double-precision reference, no tolerance is allowed here:
      // the fast schedule must round exactly as the straight one does.
      EXPECT_TRUE(Identical(fast, straight));
    }
  }
}

}  // namespace
}  // namespace quillmark::test
