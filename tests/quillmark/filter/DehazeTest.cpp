// The five dehazing exports (dark channel and boundary constraint) on pictures made hazy here from
// a known clear picture and a known transmission, on a clipped white sky, on uniform pictures, and
// their refusals of arguments with no defined result; the fast guided filter and tone curve held to
// their straight versions.
#include "Schedules.h"
#include "base/DarkChannel.h"
#include "filter/boundarydehaze.h"
#include "filter/darkchannel.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quillmark::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using Export = std::function<void(const unsigned char*, unsigned char*, int, int, int)>;

struct Dehazer {
  const char* Name;
  Export Run;
};

// Each export with arguments that suit pictures of 64 x 48 pixels.
const Dehazer kDehazers[] = {
    {"HazeRemoval", [](const unsigned char* s, unsigned char* d, int w, int h,
                       int st) { HazeRemoval(s, d, w, h, st, 7, 20.0f, 0.1f, 1.0f, 0.0f); }},
    {"DarkChannelDeHaze",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DarkChannelDeHaze(s, d, w, h, st, 7, 8, 0.001, 1.0f, 0.0f);
     }},
    {"BoundDehaze", [](const unsigned char* s, unsigned char* d, int w, int h,
                       int st) { BoundDehaze(s, d, w, h, st, 3, 20.0f, 255.0f, 1.0f); }},
    {"DenseDehaze", [](const unsigned char* s, unsigned char* d, int w, int h,
                       int st) { DenseDehaze(s, d, w, h, st, 3, 20.0f, 255.0f, 1.0f); }},
    {"TSmoothing", [](const unsigned char* s, unsigned char* d, int w, int h,
                      int st) { TSmoothing(s, d, w, h, st, 3, 20.0f, 255.0f, 1.0f); }},
};

cv::Mat Apply(const Export& run, const cv::Mat& picture) {
  cv::Mat out(picture.size(), CV_8UC3, cv::Scalar(1, 2, 3));
  run(picture.data, out.data, picture.cols, picture.rows, static_cast<int>(picture.step));
  return out;
}

// A clear picture that keeps the dark-channel prior: blocks of 8 x 8 pixels, each with one channel
// (from `firstDark` on) near 0 and the others bright, plus fine noise.
cv::Mat ClearPicture(int firstDark = 0) {
  cv::Mat clear(48, 64, CV_8UC3);
  cv::RNG rng(7);
  for (int y = 0; y < clear.rows; y += 8)
    for (int x = 0; x < clear.cols; x += 8) {
      cv::Scalar colour(rng.uniform(60, 250), rng.uniform(60, 250), rng.uniform(60, 250));
      colour[rng.uniform(firstDark, 3)] = rng.uniform(0, 25);
      clear(cv::Rect(x, y, 8, 8)).setTo(colour);
    }
  cv::Mat noise(clear.size(), CV_8UC3);
  rng.fill(noise, cv::RNG::UNIFORM, 0, 12);
  return clear + noise;
}

// The haze model I = J t + A (1 - t) with a transmission falling from 0.9 to 0.3 to the left.
cv::Mat MakeHazy(const cv::Mat& clear, const cv::Vec3f& airlight) {
  cv::Mat hazy(clear.size(), CV_8UC3);
  for (int y = 0; y < clear.rows; ++y)
    for (int x = 0; x < clear.cols; ++x) {
      const float t = 0.3f + 0.5f * x / clear.cols + 0.1f * y / clear.rows;
      for (int c = 0; c < 3; ++c)
        hazy.at<cv::Vec3b>(y, x)[c] = cv::saturate_cast<unsigned char>(
            clear.at<cv::Vec3b>(y, x)[c] * t + airlight[c] * (1 - t));
    }
  return hazy;
}

// The mean absolute difference per byte.
double Distance(const cv::Mat& a, const cv::Mat& b) {
  return cv::norm(a, b, cv::NORM_L1) / (a.total() * a.channels());
}

bool Same(const cv::Mat& a, const cv::Mat& b) { return cv::norm(a, b, cv::NORM_INF) == 0; }

TEST(Dehaze, BringsAHazyPictureCloserToTheClearOne) {
  const cv::Mat clear = ClearPicture();
  const cv::Mat hazy = MakeHazy(clear, cv::Vec3f(225, 232, 240));
  const double before = Distance(hazy, clear);
  for (const Dehazer& dehazer : kDehazers) {
    SCOPED_TRACE(dehazer.Name);
    EXPECT_LT(Distance(Apply(dehazer.Run, hazy), clear), 0.8 * before);
  }
}

TEST(Dehaze, DarkChannelDehazesAPictureWithoutBlue) {
  // The airlight's blue is 0; the blue plane counts as airlight-coloured and the green and red
  // planes are still dehazed.
  const cv::Mat clear = ClearPicture(1) & cv::Scalar(0, 255, 255);
  const cv::Mat hazy = MakeHazy(clear, cv::Vec3f(0, 232, 240));
  const double before = Distance(hazy, clear);
  for (const Dehazer& dehazer : {kDehazers[0], kDehazers[1]}) {
    SCOPED_TRACE(dehazer.Name);
    const cv::Mat dehazed = Apply(dehazer.Run, hazy);
    EXPECT_LT(Distance(dehazed, clear), 0.8 * before);
    cv::Mat blue;
    cv::extractChannel(dehazed, blue, 0);
    EXPECT_EQ(cv::countNonZero(blue), 0);
  }
}

TEST(Dehaze, KeepsAClippedWhiteSkyWhite) {
  // The sky is the airlight (255 in every channel): I - A is 0 there, so it must come back 255,
  // not as the 0 that a NaN turns into; a NaN in a transform or a box filter would also spread
  // over the whole picture. C1 = 255 equals the airlight, which divides 0 by 0 in the boundary.
  cv::Mat picture = MakeHazy(ClearPicture(), cv::Vec3f(225, 232, 240));
  picture.rowRange(0, 12).setTo(cv::Scalar(255, 255, 255));
  const cv::Mat white(12, 64, CV_8UC3, cv::Scalar(255, 255, 255));
  for (const Dehazer& dehazer : kDehazers) {
    SCOPED_TRACE(dehazer.Name);
    const cv::Mat dehazed = Apply(dehazer.Run, picture);
    EXPECT_TRUE(Same(dehazed.rowRange(0, 12), white));
    EXPECT_LT(Distance(dehazed.rowRange(12, 48), picture.rowRange(12, 48)), 60);
  }
}

TEST(Dehaze, ReturnsAUniformPicture) {
  // The airlight is the picture's colour, so I - A is 0 everywhere; a channel of 0 included.
  for (const cv::Scalar& colour : {cv::Scalar(30, 100, 200), cv::Scalar(0, 100, 200)}) {
    const cv::Mat uniform(48, 64, CV_8UC3, colour);
    for (const Dehazer& dehazer : kDehazers) {
      SCOPED_TRACE(testing::Message() << dehazer.Name << " " << colour);
      EXPECT_TRUE(Same(Apply(dehazer.Run, uniform), uniform));
    }
  }
}

// A picture whose bytes run through 0, 64, 128, 192 and 255.
cv::Mat ToneSteps() {
  const unsigned char steps[] = {0, 64, 128, 192, 255};
  cv::Mat picture(48, 64, CV_8UC3);
  for (size_t i = 0; i < picture.total() * 3; ++i) picture.data[i] = steps[(i * 7 / 3) % 5];
  return picture;
}

TEST(DarkChannelDehaze, ExponentZeroLeavesTheToneCurveAlone) {
  // t^0 = 1 makes the scene the picture itself; the tone curve x + (v/100) x (1 - x) remains.
  struct Curve {
    float Brighten;
    unsigned char Expected[5];  // for 0, 64, 128, 192, 255
  };
  const Curve curves[] = {{100.0f, {0, 112, 192, 239, 255}},
                          {-100.0f, {0, 16, 64, 145, 255}},
                          {0.0f, {0, 64, 128, 192, 255}}};
  const cv::Mat picture = ToneSteps();
  for (const Curve& curve : curves) {
    const Export exports[] = {[&](const unsigned char* s, unsigned char* d, int w, int h, int st) {
                                HazeRemoval(s, d, w, h, st, 7, 20.0f, 0.1f, 0.0f, curve.Brighten);
                              },
                              [&](const unsigned char* s, unsigned char* d, int w, int h, int st) {
                                DarkChannelDeHaze(s, d, w, h, st, 7, 8, 0.001, 0.0f,
                                                  curve.Brighten);
                              }};
    for (const Export& run : exports) {
      SCOPED_TRACE(curve.Brighten);
      const cv::Mat out = Apply(run, picture);
      const unsigned char steps[] = {0, 64, 128, 192, 255};
      for (size_t i = 0; i < picture.total() * 3; ++i) {
        const size_t step = std::find(steps, steps + 5, picture.data[i]) - steps;
        ASSERT_EQ(out.data[i], curve.Expected[step]) << "byte " << i;
      }
    }
  }
}

TEST(BoundaryDehaze, TSmoothingIsBoundDehaze) {
  const cv::Mat hazy = MakeHazy(ClearPicture(), cv::Vec3f(225, 232, 240));
  for (const float c1 : {250.0f, 255.0f}) {
    const Export bound = [&](const unsigned char* s, unsigned char* d, int w, int h, int st) {
      BoundDehaze(s, d, w, h, st, 2, 10.0f, c1, 0.9f);
    };
    const Export smoothing = [&](const unsigned char* s, unsigned char* d, int w, int h, int st) {
      TSmoothing(s, d, w, h, st, 2, 10.0f, c1, 0.9f);
    };
    EXPECT_TRUE(Same(Apply(bound, hazy), Apply(smoothing, hazy)));
  }
}

TEST(BoundaryDehaze, BoundaryColoursAtTheAirlightKeepWhiteAreasWhite) {
  // With C0 or C1 equal to the airlight, the bound of an airlight-coloured pixel divides 0 by 0;
  // the white sky and a white corner (the last pixels of the picture) must stay white.
  cv::Mat picture =
      MakeHazy(ClearPicture(), cv::Vec3f(225, 232, 240))(cv::Rect(0, 0, 63, 47)).clone();
  picture.rowRange(0, 12).setTo(cv::Scalar(255, 255, 255));
  picture(cv::Rect(58, 42, 5, 5)).setTo(cv::Scalar(255, 255, 255));
  const cv::Mat sky(12, 63, CV_8UC3, cv::Scalar(255, 255, 255));
  const cv::Mat corner(5, 5, CV_8UC3, cv::Scalar(255, 255, 255));
  using Boundary =
      void (*)(const unsigned char*, unsigned char*, int, int, int, int, float, float, float);
  const Boundary exports[] = {BoundDehaze, DenseDehaze, TSmoothing};
  const float bounds[][2] = {{20, 255}, {255, 255}, {255, 300}};
  for (const Boundary boundary : exports) {
    for (const auto& [c0, c1] : bounds) {
      SCOPED_TRACE(testing::Message() << "C0 " << c0 << ", C1 " << c1);
      const Export run = [&](const unsigned char* s, unsigned char* d, int w, int h, int st) {
        boundary(s, d, w, h, st, 3, c0, c1, 1.0f);
      };
      const cv::Mat dehazed = Apply(run, picture);
      EXPECT_TRUE(Same(dehazed.rowRange(0, 12), sky));
      EXPECT_TRUE(Same(dehazed(cv::Rect(58, 42, 5, 5)), corner));
    }
  }
}

TEST(BoundaryDehaze, DeltaZeroReturnsThePicture) {
  const cv::Mat hazy = MakeHazy(ClearPicture(), cv::Vec3f(225, 232, 240));
  const Export exports[] = {[](const unsigned char* s, unsigned char* d, int w, int h, int st) {
                              BoundDehaze(s, d, w, h, st, 3, 20.0f, 250.0f, 0.0f);
                            },
                            [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
                              DenseDehaze(s, d, w, h, st, 3, 20.0f, 250.0f, 0.0f);
                            }};
  for (const Export& run : exports) EXPECT_TRUE(Same(Apply(run, hazy), hazy));
}

struct Refusal {
  const char* Func;
  const char* Why;
  Export Run;
};

const Refusal kRefusals[] = {
    {"HazeRemoval", "negative radius",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       HazeRemoval(s, d, w, h, st, -1, 20.0f, 0.1f, 1.0f, 0.0f);
     }},
    {"HazeRemoval", "NaN exponent",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       HazeRemoval(s, d, w, h, st, 7, 20.0f, 0.1f, kNaN, 0.0f);
     }},
    {"HazeRemoval", "infinite exponent",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       HazeRemoval(s, d, w, h, st, 7, 20.0f, 0.1f, kInfinity, 0.0f);
     }},
    {"HazeRemoval", "NaN brightening",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       HazeRemoval(s, d, w, h, st, 7, 20.0f, 0.1f, 1.0f, kNaN);
     }},
    {"DarkChannelDeHaze", "negative radius",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DarkChannelDeHaze(s, d, w, h, st, -3, 8, 0.001, 1.0f, 0.0f);
     }},
    {"DarkChannelDeHaze", "negative guided radius",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DarkChannelDeHaze(s, d, w, h, st, 7, -1, 0.001, 1.0f, 0.0f);
     }},
    {"DarkChannelDeHaze", "guided window past the int range",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DarkChannelDeHaze(s, d, w, h, st, 7, 23170, 0.001, 1.0f, 0.0f);
     }},
    {"DarkChannelDeHaze", "negative eps",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DarkChannelDeHaze(s, d, w, h, st, 7, 8, -0.001, 1.0f, 0.0f);
     }},
    {"DarkChannelDeHaze", "NaN eps",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DarkChannelDeHaze(s, d, w, h, st, 7, 8, std::numeric_limits<double>::quiet_NaN(), 1.0f,
                         0.0f);
     }},
    {"DarkChannelDeHaze", "infinite brightening",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DarkChannelDeHaze(s, d, w, h, st, 7, 8, 0.001, 1.0f, -kInfinity);
     }},
    {"BoundDehaze", "negative radius",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       BoundDehaze(s, d, w, h, st, -1, 20.0f, 250.0f, 1.0f);
     }},
    {"BoundDehaze", "NaN C0",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       BoundDehaze(s, d, w, h, st, 3, kNaN, 250.0f, 1.0f);
     }},
    {"DenseDehaze", "negative radius",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DenseDehaze(s, d, w, h, st, -1, 20.0f, 250.0f, 1.0f);
     }},
    {"DenseDehaze", "infinite C1",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       DenseDehaze(s, d, w, h, st, 3, 20.0f, kInfinity, 1.0f);
     }},
    {"TSmoothing", "NaN delta",
     [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
       TSmoothing(s, d, w, h, st, 3, 20.0f, 250.0f, kNaN);
     }},
};

TEST(Dehaze, RefusesArgumentsWithoutAResultAndWritesNothing) {
  const cv::Mat picture = MakeHazy(ClearPicture(), cv::Vec3f(225, 232, 240));
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(testing::Message() << refusal.Func << ": " << refusal.Why);
    cv::Mat out(picture.size(), CV_8UC3, cv::Scalar(1, 2, 3));
    const cv::Mat before = out.clone();
    try {
      refusal.Run(picture.data, out.data, picture.cols, picture.rows,
                  static_cast<int>(picture.step));
      ADD_FAILURE() << "no error";
    } catch (const cv::Exception& e) {
      EXPECT_EQ(e.code, cv::Error::StsAssert);
      EXPECT_EQ(e.func, refusal.Func);
    }
    EXPECT_TRUE(Same(out, before));
  }
}

using DarkChannelSchedule = ScheduleTest;

TEST_F(DarkChannelSchedule, TransmissionFastMatchesStraight) {
  int seed = 1;
  // A channel of airlight 0, one below the picture's values (saturating), fractional ones.
  const cv::Vec3f airlights[] = {{225, 232, 240}, {0, 100.5f, 255}, {17, 3.25f, 0}};
  for (const cv::Size size : kScheduleSizes) {
    const cv::Mat picture = SchedulePicture(size, seed++);
    for (const cv::Vec3f& airlight : airlights)
      for (const int radius : {0, 1, 7, 100}) {
        SCOPED_TRACE(testing::Message()
                     << size << " airlight " << airlight << " radius " << radius);
        EXPECT_TRUE(
            Identical(DarkChannelTransmission(picture, airlight, radius),
                      DarkChannelTransmission(picture, airlight, radius, Schedule::Straight)));
      }
  }
}

TEST_F(DarkChannelSchedule, GuidedFilterFastMatchesStraight) {
  int seed = 1;
  std::vector<cv::Size> sizes(std::begin(kScheduleSizes), std::end(kScheduleSizes));
  sizes.push_back(cv::Size(301, 203));  // many stripes of rows and of columns
  for (const cv::Size size : sizes) {
    cv::Mat guide;
    cv::cvtColor(SchedulePicture(size, seed), guide, cv::COLOR_BGR2GRAY);
    cv::Mat transmission(size, CV_32FC1);
    cv::RNG(seed++).fill(transmission, cv::RNG::UNIFORM, 0.0, 1.0);
    // Radius 0, small ones and one wider than every picture; eps 0 included.
    for (const int radius : {0, 1, 8, 70})
      for (const double eps : {0.0, 0.001, 10.0}) {
        SCOPED_TRACE(testing::Message() << size << " radius " << radius << " eps " << eps);
        EXPECT_TRUE(
            Identical(RefineByGuidedFilter(transmission, guide, radius, eps),
                      RefineByGuidedFilter(transmission, guide, radius, eps, Schedule::Straight)));
      }
  }
}

TEST_F(DarkChannelSchedule, DeHazeExportIsTheStepsOneAfterAnother) {
  // The export works on the guide beside the airlight's sort; the result must be the one the
  // straight steps make one after another.
  for (const NamedPicture& picture : SchedulePictures()) {
    SCOPED_TRACE(picture.Name);
    const cv::Mat& hazy = picture.Bgr;
    const cv::Vec3f airlight = DarkChannelAirlight(hazy, 7, Schedule::Straight);
    const cv::Mat transmission = DarkChannelTransmission(hazy, airlight, 7, Schedule::Straight);
    cv::Mat grey;
    cv::cvtColor(hazy, grey, cv::COLOR_BGR2GRAY);
    const cv::Mat refined = RefineByGuidedFilter(transmission, grey, 8, 0.001, Schedule::Straight);
    const cv::Mat scene =
        RecoverRadiance(hazy, refined, airlight, 1.0f, 0.0001, Schedule::Straight);
    const cv::Mat expected = BrightnessCurve(scene, 10.0f, Schedule::Straight);
    const cv::Mat out = Apply(
        [](const unsigned char* s, unsigned char* d, int w, int h, int st) {
          DarkChannelDeHaze(s, d, w, h, st, 7, 8, 0.001, 1.0f, 10.0f);
        },
        hazy);
    EXPECT_TRUE(Identical(out, expected));
  }
}

TEST_F(DarkChannelSchedule, ToneCurveFastMatchesStraight) {
  // Every byte value in every channel, and a picture.
  cv::Mat ramp(1, 256, CV_8UC3);
  for (int v = 0; v < 256; ++v)
    ramp.at<cv::Vec3b>(0, v) = cv::Vec3b(uchar(v), uchar(255 - v), uchar(v * 7));
  const cv::Mat picture = SchedulePicture(cv::Size(61, 37), 4);
  for (const float brighten : {-1e6f, -100.0f, -37.5f, 0.0f, 10.0f, 33.3f, 100.0f, 250.0f, 1e6f})
    for (const cv::Mat& image : {ramp, picture}) {
      SCOPED_TRACE(brighten);
      EXPECT_TRUE(Identical(BrightnessCurve(image, brighten),
                            BrightnessCurve(image, brighten, Schedule::Straight)));
    }
}

TEST_F(DarkChannelSchedule, BoundaryMapFastMatchesStraight) {
  struct Case {
    cv::Vec3f Airlight;
    float C0, C1;
  };
  // Boundary colours at the airlight (ratios of a zero denominator), crossed ones, fractions.
  const Case cases[] = {{{225, 232, 240}, 20.0f, 250.0f},
                        {{255, 100, 30}, 30.0f, 255.0f},
                        {{17.5f, 0, 255}, 300.0f, -10.0f},
                        {{120, 120, 120}, 120.0f, 120.0f}};
  int seed = 1;
  for (const cv::Size size : kScheduleSizes) {
    const cv::Mat picture = SchedulePicture(size, seed++);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << size << " airlight " << c.Airlight << " c0 " << c.C0 << " c1 " << c.C1);
      EXPECT_TRUE(Identical(BoundaryMap(picture, c.Airlight, c.C0, c.C1),
                            BoundaryMap(picture, c.Airlight, c.C0, c.C1, Schedule::Straight)));
    }
  }
}

}  // namespace
}  // namespace quillmark::test
