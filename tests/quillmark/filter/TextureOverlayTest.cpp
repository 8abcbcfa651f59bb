// Texture overlays against the blend formulas worked per pixel here, with textures written into
// a temporary working folder: uniform greys and an exact texture of another size.
#include "PixelBuffers.h"
#include "Schedules.h"
#include "WorkingFolder.h"
#include "filter/textureoverlay.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>

namespace quillmark::test {
namespace {

using OverlayExport = void (*)(const unsigned char*, unsigned char*, int, int, int, float);

// Picks the formula in Blend. It is kept apart from the texture file and the export, so the
// reference never calls the code it checks.
enum class Member { XingMang, CaiQian, LifeSketch, OilPaint, Snow };

// Ties one export to the texture file the tests write for it and to its formula. Name is more than
// a label: ExpectRefused compares it with the function name carried by the exception.
struct OverlayRow {
  const char* Name;
  const char* Texture;
  Member Kind;
  OverlayExport Run;
};

// The order matters: FastMatchesStraight pairs its worker list with these rows by index, so a row
// added or moved here needs the same change there.
const OverlayRow kOverlays[] = {
    {"VudoXingMang", "vudo_xingmang.jpg", Member::XingMang, VudoXingMang},
    {"VudoCQ", "vudo_caiqian.jpg", Member::CaiQian, VudoCQ},
    {"VudoLifeSketch", "vudo_LifeSketch_wenli2.jpg", Member::LifeSketch, VudoLifeSketch},
    {"VudoOilPaint", "vudo_yhwl.jpg", Member::OilPaint, VudoOilPaint},
    {"VudoSnow", "vudo_xueye.jpg", Member::Snow, VudoSnow},
};

// Equals 1 - (1 - x)(1 - t): a black texture leaves x alone and a white one gives 1.
float Screen(float x, float t) { return x + t - x * t; }
// The branch looks at the picture value x, not at the texture. A texture of 0.5 is neutral on both
// sides: x = 0.25 gives 2 * 0.25 * 0.5 = 0.25, and x = 0.75 gives 1 - 2 * 0.25 * 0.5 = 0.75.
float Overlay(float x, float t) { return x < 0.5f ? 2 * x * t : 1 - 2 * (1 - x) * (1 - t); }
// Here the texture picks the branch. With t = 0.5, k is 0 and x stays; t = 0 darkens to x * x and
// t = 1 lightens to sqrt(x).
float SoftLight(float x, float t) {
  const float k = 2 * t - 1;
  return t < 0.5f ? x + k * (x - x * x) : x + k * (std::sqrt(x) - x);
}
// The strength is not clamped, so beyond 0 to 100 the mix extrapolates: r = 0.6, a = 0.4 and s =
// 150 give 0.9 - 0.2 = 0.7.
float Mix(float r, float a, float s) { return r * s / 100 + a * (100 - s) / 100; }

// One channel of one pixel: input a, its grey g and the texture t (all 0..1), strength s.
float Blend(Member kind, float a, float g, float t, float s) {
  switch (kind) {
    case Member::XingMang:
      return Mix(SoftLight(a, t), a, s);
    case Member::CaiQian:
      // The texture enters twice, and the screened value, not the input, decides the branch of
      // Overlay.
      return Mix(Overlay(Screen(a, t), t), a, s);
    case Member::LifeSketch:
      // Strength does two jobs: it fades the colour towards grey and scales the texture. At 100
      // this is the plain grey screened with the full texture.
      return Screen((a * (100 - s) + g * s) / 100, t * s / 100);
    case Member::OilPaint:
      return Mix(Overlay(a, t), a, s);
    case Member::Snow:
      return Screen(a, t * s / 100);
  }
  // No enumerator gets here; the return only gives the function a value on its last path.
  return 0;
}

// The expected result for `texture` already at the picture's size.
cv::Mat Expected(Member kind, const PixelBuffer& src, const cv::Mat& texture, float s) {
  cv::Mat bgr(src.Height, src.Width, CV_8UC3);
  // Copying by At takes three channels and leaves out a fourth channel and the row padding.
  for (int y = 0; y < src.Height; ++y)
    for (int x = 0; x < src.Width; ++x)
      for (int c = 0; c < 3; ++c) bgr.at<cv::Vec3b>(y, x)[c] = src.At(x, y, c);
  cv::Mat grey;
  // Grey is rounded to a byte before blending, so LifeSketch starts from the rounded value.
  cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
  cv::Mat out(bgr.size(), CV_8UC3);
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x)
      for (int c = 0; c < 3; ++c) {
        const float v =
            Blend(kind, bgr.at<cv::Vec3b>(y, x)[c] / 255.0f, grey.at<uchar>(y, x) / 255.0f,
                  texture.at<cv::Vec3b>(y, x)[c] / 255.0f, s);
        // The cast rounds and clamps to 0..255, which strengths outside 0 to 100 need: Snow with a
        // = 0.8, t = 1 and s = 150 reaches 1.1, stored as 255.
        out.at<cv::Vec3b>(y, x)[c] = cv::saturate_cast<uchar>(v * 255);
      }
  return out;
}

cv::Mat Result(const PixelBuffer& dst) {
  cv::Mat out(dst.Height, dst.Width, CV_8UC3);
  for (int y = 0; y < dst.Height; ++y)
    for (int x = 0; x < dst.Width; ++x)
      for (int c = 0; c < 3; ++c) out.at<cv::Vec3b>(y, x)[c] = dst.At(x, y, c);
  return out;
}

// Float rounding in another order may move a value that sits on a half by one.
void ExpectClose(const cv::Mat& actual, const cv::Mat& expected) {
  // NORM_INF is the largest difference in any channel of any pixel, so one value off by two fails.
  EXPECT_LE(cv::norm(actual, expected, cv::NORM_INF), 1.0);
}

const float kStrengths[] = {0.0f, 35.0f, 100.0f, 150.0f, -40.0f};

TEST(TextureOverlay, UniformGreyTexturesFollowTheBlendFormulas) {
  const TemporaryWorkingFolder folder;
  const PixelBuffer src = MakePicture(23, 17, 4, 23 * 4 + 3, 8);
  // 127 and 128 lie either side of one half (0.498 and 0.502), so SoftLight is tried on both
  // branches next to its switch.
  for (const int level : {0, 64, 127, 128, 200, 255}) {
    for (const OverlayRow& row : kOverlays)
      folder.WriteUniformJpeg(row.Texture, cv::Size(40, 30), level);
    // Stretching a uniform texture leaves it uniform, so the expected one can be built at the
    // picture's size although the file is 40 x 30.
    const cv::Mat texture(src.Height, src.Width, CV_8UC3, cv::Scalar::all(level));
    for (const OverlayRow& row : kOverlays) {
      for (const float s : kStrengths) {
        SCOPED_TRACE(testing::Message() << row.Name << ", texture " << level << ", strength " << s);
        PixelBuffer dst = MakeBuffer(src.Width, src.Height, 4, src.Stride, 0x5C);
        row.Run(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, s);
        ExpectClose(Result(dst), Expected(row.Kind, src, texture, s));
      }
    }
  }
}

TEST(TextureOverlay, StrengthZeroReturnsThePicture) {
  const TemporaryWorkingFolder folder;
  cv::Mat noise(50, 70, CV_8UC3);
  cv::randu(noise, 0, 256);
  for (const OverlayRow& row : kOverlays) folder.WriteExact(row.Texture, noise);
  const PixelBuffer src = MakePicture(31, 19, 3, 31 * 3, 2);
  for (const OverlayRow& row : kOverlays) {
    SCOPED_TRACE(row.Name);
    PixelBuffer dst = MakeBuffer(src.Width, src.Height, 3, src.Stride, 0);
    row.Run(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, 0.0f);
    // Equality is exact here, without the tolerance of ExpectClose: at strength 0 each formula
    // reduces to the input byte.
    EXPECT_EQ(BgrBytes(dst), BgrBytes(src));
  }
}

TEST(TextureOverlay, StretchesATextureOfAnotherSizeBilinearly) {
  const TemporaryWorkingFolder folder;
  cv::Mat texture(13, 41, CV_8UC3);
  cv::randu(texture, 0, 256);
  for (const OverlayRow& row : kOverlays) folder.WriteExact(row.Texture, texture);
  const PixelBuffer src = MakePicture(24, 18, 3, 24 * 3 + 1, 6);
  cv::Mat stretched;
  // The reference rounds the stretched texture to bytes before blending. Going from 41 x 13 to 24
  // x 18 shrinks the width and enlarges the height.
  cv::resize(texture, stretched, cv::Size(src.Width, src.Height), 0, 0, cv::INTER_LINEAR);
  for (const OverlayRow& row : kOverlays) {
    SCOPED_TRACE(row.Name);
    PixelBuffer dst = MakeBuffer(src.Width, src.Height, 3, src.Stride, 0);
    row.Run(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, 80.0f);
    ExpectClose(Result(dst), Expected(row.Kind, src, stretched, 80.0f));
  }
}

// Expects an assertion error under the export's own name and an output buffer left as it was. The
// source picture is valid, so the caller sets up the one reason for refusal.
void ExpectRefused(const OverlayRow& row, float strength) {
  const PixelBuffer src = MakePicture(12, 9, 4, 48, 1);
  PixelBuffer dst = MakeBuffer(12, 9, 4, 48, 0x5C);
  const PixelBuffer before = dst;
  try {
    row.Run(src.Data(), dst.Data(), src.Width, src.Height, src.Stride, strength);
    // This failure does not end the function, so the output bytes are still compared afterwards.
    ADD_FAILURE() << "not refused";
  } catch (const cv::Exception& e) {
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    EXPECT_EQ(e.func, row.Name);
  }
  EXPECT_EQ(dst.Bytes, before.Bytes);
}

TEST(TextureOverlay, MissingOrUndecodableTextureIsRefusedWithoutWriting) {
  const TemporaryWorkingFolder folder;
  for (const OverlayRow& row : kOverlays) {
    SCOPED_TRACE(row.Name);
    // The folder holds no file for this row yet; the second call finds one that cannot be decoded.
    ExpectRefused(row, 50.0f);
    std::ofstream(folder.Folder() / row.Texture) << "not a picture";
    ExpectRefused(row, 50.0f);
  }
}

TEST(TextureOverlay, RefusesAStrengthThatIsNotANumber) {
  const TemporaryWorkingFolder folder;
  for (const OverlayRow& row : kOverlays) {
    SCOPED_TRACE(row.Name);
    // A readable texture must be in place, or the refusal could come from the missing file instead
    // of the strength.
    folder.WriteUniformJpeg(row.Texture, cv::Size(8, 8), 100);
    ExpectRefused(row, std::numeric_limits<float>::quiet_NaN());
    ExpectRefused(row, std::numeric_limits<float>::infinity());
  }
}

using TextureOverlaySchedule = ScheduleTest;

TEST_F(TextureOverlaySchedule, FastMatchesStraight) {
  // One texture of another size for all five, with values across one half and a black patch.
  const TemporaryWorkingFolder folder;
  cv::Mat texture = SchedulePicture(cv::Size(37, 29), 11);
  texture(cv::Rect(3, 3, 6, 5)).setTo(cv::Scalar::all(0));
  for (const OverlayRow& row : kOverlays) folder.WriteExact(row.Texture, texture);
  using Worker = cv::Mat (*)(const cv::Mat&, float, Schedule);
  // Same order as kOverlays, whose names label these workers in the trace.
  const Worker workers[] = {XingMang, CaiQian, LifeSketch, OilCanvas, Snow};
  // Strengths whose weights are 1 (0, 100, and one so small that 100 - s rounds to 100) take
  // other steps of the mix than the rest.
  const float strengths[] = {0.0f, 1e-6f, 33.3f, 50.0f, 100.0f, 250.0f, -20.0f, -100.0f};
  int seed = 1;
  for (const cv::Size size : kScheduleSizes) {
    // The seed advances with each size, so the sizes do not share one seed.
    const cv::Mat picture = SchedulePicture(size, seed++);
    for (size_t w = 0; w < std::size(workers); ++w)
      for (const float s : strengths) {
        SCOPED_TRACE(testing::Message() << size << " " << kOverlays[w].Name << " strength " << s);
        // The two schedules must agree exactly; the one-step tolerance used against the reference
        // does not apply here.
        EXPECT_TRUE(Identical(workers[w](picture, s, Schedule::Fast),
                              workers[w](picture, s, Schedule::Straight)));
      }
  }
}

}  // namespace
}  // namespace quillmark::test
