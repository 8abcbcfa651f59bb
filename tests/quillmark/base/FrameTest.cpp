// Writing results into the caller's buffer: grey results, foreign bytes, refused results, and the
// fast schedule against the straight one.
#include "base/Frame.h"

#include "PixelBuffers.h"
#include "Schedules.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace quillmark {
namespace {

using test::MakeBuffer;
using test::OtherBytesKept;
using test::PixelBuffer;

// Passes one pointer as both source and destination, so the head describes writing a picture over
// itself. Tests that need the two apart call CheckHead directly.
ImageHead HeadOf(PixelBuffer& buffer) {
  return CheckHead("test", buffer.Data(), buffer.Data(), buffer.Width, buffer.Height,
                   buffer.Stride);
}

TEST(WriteResult, GreyResultFillsBlueGreenAndRed) {
  PixelBuffer dst = MakeBuffer(5, 3, 4, 5 * 4 + 3, 0x11);
  // The copy must be taken before the write, since it is the record of the alpha bytes and of the
  // 3 spare bytes that end each 23-byte row.
  const PixelBuffer before = dst;
  cv::Mat grey(3, 5, CV_8UC1);
  // Values run from 0 to 24 without a repeat, so a shifted or transposed write shows up.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) grey.at<uchar>(y, x) = static_cast<uchar>(10 * y + x);
  WriteResult(grey, HeadOf(dst));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(dst.At(x, y, c), 10 * y + x);
  EXPECT_TRUE(OtherBytesKept(dst, before));
}

TEST(WriteResult, RefusesAResultOfAnotherSizeOrType) {
  PixelBuffer dst = MakeBuffer(5, 3, 3, 15, 0x11);
  const PixelBuffer before = dst;
  // Each result differs from the 5 x 3 three-channel destination in one respect: a row more, a
  // column more, a fourth channel, float depth. cv::Mat takes the rows first.
  const cv::Mat results[] = {
      cv::Mat(4, 5, CV_8UC3, cv::Scalar::all(1)), cv::Mat(3, 6, CV_8UC3, cv::Scalar::all(1)),
      cv::Mat(3, 5, CV_8UC4, cv::Scalar::all(1)), cv::Mat(3, 5, CV_32FC3, cv::Scalar::all(1))};
  for (const cv::Mat& result : results) {
    try {
      WriteResult(result, HeadOf(dst));
      // Records the failure without leaving the test, so the remaining results are still tried.
      ADD_FAILURE() << "written";
    } catch (const cv::Exception& e) {
      EXPECT_EQ(e.code, cv::Error::StsAssert);
    }
    // The whole buffer is compared after the error, so a refusal has to come before the first byte
    // is written.
    EXPECT_EQ(dst.Bytes, before.Bytes);
  }
}

TEST(DirectDestination, IsTheDestinationOnlyForThreeChannelsApartFromTheSource) {
  // Two pictures of 4 x 3 three-channel pixels with 2 spare bytes a row, in one store.
  constexpr int kStride = 14;
  // The last row counts without its spare bytes: 2 * 14 + 12 = 40, so another picture may begin at
  // byte 40 without touching this one.
  constexpr size_t kSpan = 2 * kStride + 12;  // up to the end of the last row's pixels
  std::vector<unsigned char> store(3 * kSpan, 0);
  unsigned char* const base = store.data();
  struct Case {
    const char* Name;
    size_t DestinationOffset;
    int Stride;
    bool bDirect;
  };
  // Offsets 39 and 40 stand on either side of the limit: at 39 the destination shares a single
  // byte with the source and must be refused, at 40 it shares none. The last case lies apart as
  // well, so only its 16-byte stride, four bytes for each of 4 pixels, rules it out.
  const Case cases[] = {{"the same buffer", 0, kStride, false},
                        {"one row on", kStride, kStride, false},
                        {"ending in the source's last pixel", kSpan - 1, kStride, false},
                        {"right after the source", kSpan, kStride, true},
                        {"well apart", 2 * kSpan, kStride, true},
                        {"four channels", 2 * kSpan, 4 * 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ImageHead head = CheckHead("test", base, base + c.DestinationOffset, 4, 3, c.Stride);
    const cv::Mat direct = DirectDestination(head);
    ASSERT_EQ(direct.empty(), !c.bDirect);
    if (!c.bDirect) continue;
    EXPECT_EQ(direct.data, base + c.DestinationOffset);
    EXPECT_EQ(direct.type(), CV_8UC3);
    EXPECT_EQ(direct.size(), cv::Size(4, 3));
    // The returned image must step by the caller's stride, not by the 12 bytes of its pixels, or
    // later rows would land in the wrong place.
    EXPECT_EQ(direct.step[0], size_t(kStride));
  }
}

TEST(WriteResult, FastScheduleWritesTheStraightBytes) {
  struct Layout {
    int Channels, Spare;
  };
  for (const test::NamedPicture& picture : test::SchedulePictures()) {
    cv::Mat grey;
    cv::cvtColor(picture.Bgr, grey, cv::COLOR_BGR2GRAY);
    for (const cv::Mat& result : {picture.Bgr, grey}) {
      for (const Layout layout : {Layout{3, 0}, Layout{3, 1}, Layout{4, 0}, Layout{4, 3}}) {
        SCOPED_TRACE(testing::Message() << picture.Name << ", " << result.channels() << " into "
                                        << layout.Channels << " + " << layout.Spare);
        // CheckHead is given no channel count, so only width and stride can tell it. The spare
        // bytes must therefore stay below the width: at width 2, four channels and 3 spare bytes
        // would make 11, which reads as five bytes a pixel; capped to 1, the stride is 9.
        const int stride = result.cols * layout.Channels + std::min(layout.Spare, result.cols - 1);
        PixelBuffer straight = MakeBuffer(result.cols, result.rows, layout.Channels, stride, 0x11);
        // Copied before either write, so both start from equal bytes and the comparison also
        // covers alpha and spare bytes.
        PixelBuffer fast = straight;
        WriteResult(result, HeadOf(straight), Schedule::Straight);
        WriteResult(result, HeadOf(fast), Schedule::Fast);
        EXPECT_EQ(fast.Bytes, straight.Bytes);
      }
    }
  }
}

TEST(WriteResult, ResultOverTheDestinationItselfStaysWhole) {
  // A filter may hand back the wrapped source, and the source may be the destination.
  PixelBuffer buffer = test::MakePicture(640, 480, 3, 640 * 3);
  const PixelBuffer before = buffer;
  const ImageHead head = HeadOf(buffer);
  // For three channels WrapSource shares the memory, so the result and the destination are the
  // same bytes here. A schedule that overwrote bytes it had yet to read would lose part of the
  // picture.
  WriteResult(WrapSource(head.Source), head, Schedule::Fast);
  EXPECT_EQ(buffer.Bytes, before.Bytes);
}

TEST(WrapSource, SharesThreeChannelMemoryAndDropsAlpha) {
  PixelBuffer three = test::MakePicture(6, 4, 3, 20);
  const cv::Mat wrapped = WrapSource(CheckBuffer("test", three.Data(), 6, 4, 20));
  EXPECT_EQ(wrapped.data, three.Data());
  EXPECT_EQ(wrapped.step, 20u);

  PixelBuffer four = test::MakePicture(6, 4, 4, 27);
  const cv::Mat bgr = WrapSource(CheckBuffer("test", four.Data(), 6, 4, 27));
  // Stops the test on another type, because at<cv::Vec3b> below is only valid for three byte
  // channels.
  ASSERT_EQ(bgr.type(), CV_8UC3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(bgr.at<cv::Vec3b>(y, x)[c], four.At(x, y, c));
}

TEST(CheckBuffer, ReportsTheConditionAndTheFunction) {
  const unsigned char pixels[8] = {};
  try {
    CheckBuffer("Sketch", pixels, 0, 1, 8);
    FAIL();
  } catch (const cv::Exception& e) {
    EXPECT_EQ(e.code, cv::Error::StsAssert);
    EXPECT_EQ(e.err, "width > 0");
    // The error names the function passed as the first argument, not CheckBuffer, so the caller's
    // own name is what gets reported.
    EXPECT_EQ(e.func, "Sketch");
  }
}

}  // namespace
}  // namespace quillmark
