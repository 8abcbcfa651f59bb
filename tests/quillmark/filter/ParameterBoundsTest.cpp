// Parameters without a natural upper bound are held to what the picture can use: a kernel,
// radius or sigma past twice the picture, a pass count past the documented cap, and non-finite
// or absurd sigmas are refused with -215 at once (no allocation of gigabytes, no endless loop),
// the destination untouched.
#include "PixelBuffers.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

namespace quillmark::test {
namespace {

using Export = std::function<void(const unsigned char*, unsigned char*, int, int, int)>;

// Runs a table of extreme arguments through one set of checks: the call must throw a cv::Exception
// with the right code and the export's own name, return within a second and leave every
// destination byte alone. A new export joins by adding a row whose lambda fixes all its arguments
// beyond picture and stride.
TEST(ParameterBounds, UnusableParametersAreRefusedAtOnce) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* What;
    int Width, Height;
    const char* Func;
    Export Call;
  };
  // Wrapping the calls in Export lets functions with different parameter lists share one table.
  // Several values are finite and positive, so a check for just that would let them through: in
  // float, 1e-30 squared underflows to 0 and FLT_MAX squared overflows to infinity. Func must
  // match the name reported in the exception exactly.
  const Case cases[] = {
      {"HazeRemoval sigmaSpatial +inf", 7, 1, "HazeRemoval",
       [&](auto s, auto d, int w, int h, int st) { HazeRemoval(s, d, w, h, st, 7, inf, 0.1f, 1.0f, 0.0f); }},
      {"HazeRemoval sigmaSpatial FLT_MAX", 1, 8, "HazeRemoval",
       [](auto s, auto d, int w, int h, int st) { HazeRemoval(s, d, w, h, st, 7, FLT_MAX, 0.1f, 1.0f, 0.0f); }},
      {"HazeRemoval sigmaColor NaN", 8, 8, "HazeRemoval",
       [](auto s, auto d, int w, int h, int st) { HazeRemoval(s, d, w, h, st, 7, 20.0f, NAN, 1.0f, 0.0f); }},
      {"HazeRemoval sigmaColor 1e-30", 8, 8, "HazeRemoval",
       [](auto s, auto d, int w, int h, int st) { HazeRemoval(s, d, w, h, st, 7, 20.0f, 1e-30f, 1.0f, 0.0f); }},
      {"BoxFilter kernelSize INT_MAX", 8, 8, "BoxFilter",
       [](auto s, auto d, int w, int h, int st) { BoxFilter(s, d, w, h, st, INT_MAX); }},
      {"MedianFilter kernelSize INT_MAX", 8, 8, "MedianFilter",
       [](auto s, auto d, int w, int h, int st) { MedianFilter(s, d, w, h, st, INT_MAX); }},
      {"CoherenceFilter iterations INT_MAX", 8, 8, "CoherenceFilter",
       [](auto s, auto d, int w, int h, int st) { CoherenceFilter(s, d, w, h, st, 3, 5, 0.5f, INT_MAX); }},
      {"CoherenceFilter blockSize INT_MAX", 8, 8, "CoherenceFilter",
       [](auto s, auto d, int w, int h, int st) { CoherenceFilter(s, d, w, h, st, 3, INT_MAX, 0.5f, 1); }},
      {"LineDrawing flowRadius INT_MAX", 8, 8, "LineDrawing",
       [](auto s, auto d, int w, int h, int st) { LineDrawing(s, d, w, h, st, INT_MAX, 2, 1.0f, 3.0f, 0); }},
      {"LineDrawing sigmaM 1e8", 8, 8, "LineDrawing",
       [](auto s, auto d, int w, int h, int st) { LineDrawing(s, d, w, h, st, 3, 2, 1.0f, 1e8f, 0); }},
      {"FaceDetect scale 1e30", 16, 16, "FaceDetect",
       [](auto s, auto d, int w, int h, int st) { FaceDetect(s, d, w, h, st, 1e30f, 3, 10, 100); }},
      {"HighPassSharpen sigma 1e6", 8, 8, "HighPassSharpen",
       [](auto s, auto d, int w, int h, int st) { HighPassSharpen(s, d, w, h, st, 1e6f, 1); }},
      {"HighPassSharpen count INT_MAX", 8, 8, "HighPassSharpen",
       [](auto s, auto d, int w, int h, int st) { HighPassSharpen(s, d, w, h, st, 2.0f, INT_MAX); }},
      {"GaussFilter sigma 1e6 on 16 x 2", 16, 2, "GaussFilter",
       [](auto s, auto d, int w, int h, int st) { GaussFilter(s, d, w, h, st, 1e6); }},
      {"Dermabrasion blurSize 50 million", 12, 10, "Dermabrasion",
       [](auto s, auto d, int w, int h, int st) { Dermabrasion(s, d, w, h, st, 50531087, 50, 10); }},
      {"DarkChannelDeHaze radius INT_MAX", 8, 8, "DarkChannelDeHaze",
       [](auto s, auto d, int w, int h, int st) { DarkChannelDeHaze(s, d, w, h, st, INT_MAX, 8, 0.001, 1.0f, 0.0f); }},
      {"BoundDehaze radius INT_MAX", 8, 8, "BoundDehaze",
       [](auto s, auto d, int w, int h, int st) { BoundDehaze(s, d, w, h, st, INT_MAX, 30.0f, 300.0f, 2.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const PixelBuffer src = MakePicture(c.Width, c.Height, 3, c.Width * 3);
    PixelBuffer dst = MakeBuffer(c.Width, c.Height, 3, c.Width * 3, 0x5A);
    // Taken after the buffers are built, so only the call and its exception handling are timed.
    // The steady clock is not disturbed by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    try {
      c.Call(src.Data(), dst.Data(), src.Width, src.Height, src.Stride);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const cv::Exception& e) {
      EXPECT_EQ(e.code, cv::Error::StsAssert) << e.what();
      // An exception raised inside an OpenCV function would carry that function's name, so this
      // shows that the export checked the argument itself.
      EXPECT_EQ(e.func, c.Func);
    }
    // A refusal happens before any work, so a slow one means the parameter was used.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // A fresh buffer with the same fill is compared as a whole.
    EXPECT_EQ(dst.Bytes, MakeBuffer(c.Width, c.Height, 3, c.Width * 3, 0x5A).Bytes);
  }
}

// The bounds leave ordinary calls on small pictures alone.
TEST(ParameterBounds, SmallPicturesKeepSmallKernels) {
  // Two by two is the smallest picture LineDrawing takes, so bounds derived from the picture size
  // are at their tightest here.
  const PixelBuffer src = MakePicture(2, 2, 3, 6);
  PixelBuffer dst = MakeBuffer(2, 2, 3, 6, 0);
  // A kernel of 31 is far more than twice the side of 2 and must still be accepted, so the bound
  // cannot be that product alone; it has to leave room for ordinary kernel sizes.
  EXPECT_NO_THROW(BoxFilter(src.Data(), dst.Data(), 2, 2, 6, 31));
  EXPECT_NO_THROW(GaussFilter(src.Data(), dst.Data(), 2, 2, 6, 3.0));
  // A count of 100 must lie within the cap on passes. Like its neighbours, this line checks only
  // that the call is accepted, not the pixels it writes.
  EXPECT_NO_THROW(HighPassSharpen(src.Data(), dst.Data(), 2, 2, 6, 3.0f, 100));
  EXPECT_NO_THROW(LineDrawing(src.Data(), dst.Data(), 2, 2, 6, 3, 2, 1.0f, 3.0f, 0));
}

}  // namespace
}  // namespace quillmark::test
