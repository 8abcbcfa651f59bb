// What every export of the shared library owes its caller: three- and four-channel buffers with
// padded rows, the source left alone, deterministic results, the destination written only with
// B, G, R, and refusals of bad buffers that leave the destination untouched. One row per export.
#include "ExportTsv.h"
#include "PixelBuffers.h"
#include "WorkingFolder.h"
#include "quillmark.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace quillmark::test {
namespace {

// The buffers of one call. `Aux` is the mask (same layout as the source) or the texture.
struct Call {
  // Borrowed pointers: a Call owns nothing, so the buffers behind it must outlive the run.
  // ExpectRefused sets Src, Dst or Aux to null on purpose.
  const unsigned char* Src;
  unsigned char* Dst;
  // Width and Height count pixels, Stride counts bytes per row. No channel count is passed, so an
  // export can only derive it from Stride / Width.
  int Width, Height, Stride;
  // Rows with Extra::None ignore this pointer, and the mask row passes it without the Aux sizes,
  // because its mask shares the head's width, height and stride. Only the texture rows hand over
  // all four Aux fields.
  const unsigned char* Aux;
  int AuxWidth, AuxHeight, AuxStride;
};

// Decides which second buffer MakeAux builds and which extra table of bad calls
// RefusesBadBuffersWithoutWriting goes through.
enum class Extra { None, Mask, Texture };

// Built: the filter runs; Pending: the export still reports "not implemented" (-213).
constexpr bool kBuilt = true;
constexpr bool kPending = false;

// The parameter of the ExportTable tests. The tests know nothing of a filter beyond its row, so a
// new export is covered by adding one.
struct ExportRow {
  // Must be spelled exactly as exported: it is compared with the function name inside the
  // refusal's exception and with the Linux names of exports.tsv, and it also ends the name of each
  // test instance.
  const char* Name;  // the Linux export name
  // Switches the expectations for valid calls only. The refusal test doesn't look at it, so even a
  // pending export has to check its buffers before it reports that it is not implemented.
  bool bBuilt;
  Extra Aux;
  // A plain function pointer, so a row's lambda can't capture anything. Filter arguments are
  // therefore written as constants inside the lambda.
  void (*Run)(const Call&);
};

// The filters that read texture pictures by file name run in the folder of the generated ones.
template <class Run>
void InTextureFolder(Run&& run) {
  // Has to stay alive while run() executes. It is also destroyed when run() throws, which matters
  // because RunCaught catches the exception further out and the tests then carry on.
  const ScopedWorkingFolder folder(QUILLMARK_TEXTURES);
  run();
}

// Valid arguments for every export. When a family's filter lands, its rows turn kBuilt (and
// their arguments may be tuned to the filter). The rows of one family sit together; a comment
// line between any two rows keeps changes to neighbouring rows apart when branches merge.
const ExportRow kRows[] = {
    // pencil
    {"Quillmark", kBuilt, Extra::Texture,
     [](const Call& c) {
       // The texture goes in with its own width, height and stride, which differ from those of the
       // picture: 256 by 232 pixels against 23 by 17 in the layout tests.
       Quillmark(c.Src, c.Dst, c.Width, c.Height, c.Stride, c.Aux, c.AuxWidth, c.AuxHeight,
                 c.AuxStride, 0, 8, 1.0);
     }},
    {"ColorQuillmark", kBuilt, Extra::Texture,
     [](const Call& c) {
       ColorQuillmark(c.Src, c.Dst, c.Width, c.Height, c.Stride, c.Aux, c.AuxWidth, c.AuxHeight,
                      c.AuxStride, 0, 8, 1.0);
     }},
    // l0smoothing
    {"L0Smoothing", kBuilt, Extra::None,
     [](const Call& c) { L0Smoothing(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0.02f, 2.0f); }},
    // oilpaint
    {"OilPaint", kBuilt, Extra::None,
     [](const Call& c) { OilPaint(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20); }},
    // dermabrasion
    {"Dermabrasion", kBuilt, Extra::None,
     [](const Call& c) { Dermabrasion(c.Src, c.Dst, c.Width, c.Height, c.Stride, 5, 50, 10); }},
    // coherence
    {"GTA5Style", kBuilt, Extra::None,
     [](const Call& c) { GTA5Style(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0, 0); }},
    //
    {"CoherenceFilter", kBuilt, Extra::None,
     [](const Call& c) {
       CoherenceFilter(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 5, 0.5f, 2);
     }},
    // linedrawing
    {"LineDrawing", kBuilt, Extra::None,
     [](const Call& c) {
       LineDrawing(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 2, 1.0f, 3.0f, 0);
     }},
    // textureoverlay
    {"VudoCQ", kBuilt, Extra::None,
     [](const Call& c) {
       InTextureFolder([&] { VudoCQ(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); });
     }},
    //
    {"VudoLifeSketch", kBuilt, Extra::None,
     [](const Call& c) {
       InTextureFolder([&] { VudoLifeSketch(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); });
     }},
    //
    {"VudoSnow", kBuilt, Extra::None,
     [](const Call& c) {
       InTextureFolder([&] { VudoSnow(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); });
     }},
    //
    {"VudoOilPaint", kBuilt, Extra::None,
     [](const Call& c) {
       InTextureFolder([&] { VudoOilPaint(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); });
     }},
    //
    {"VudoXingMang", kBuilt, Extra::None,
     [](const Call& c) {
       InTextureFolder([&] { VudoXingMang(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); });
     }},
    // plain filters
    {"Cartoon", kBuilt, Extra::None,
     [](const Call& c) { Cartoon(c.Src, c.Dst, c.Width, c.Height, c.Stride, 60.0f, 0.45f); }},
    //
    {"BoxFilter", kBuilt, Extra::None,
     [](const Call& c) { BoxFilter(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3); }},
    //
    {"GaussFilter", kBuilt, Extra::None,
     [](const Call& c) { GaussFilter(c.Src, c.Dst, c.Width, c.Height, c.Stride, 1.5); }},
    //
    {"MedianFilter", kBuilt, Extra::None,
     [](const Call& c) { MedianFilter(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3); }},
    //
    {"Mosaic", kBuilt, Extra::None,
     [](const Call& c) { Mosaic(c.Src, c.Dst, c.Width, c.Height, c.Stride, 4.0f); }},
    //
    {"Inpaint", kBuilt, Extra::Mask,
     [](const Call& c) { Inpaint(c.Src, c.Aux, c.Dst, c.Width, c.Height, c.Stride, 3, 1); }},
    // edge
    {"HighPassSharpen", kBuilt, Extra::None,
     [](const Call& c) { HighPassSharpen(c.Src, c.Dst, c.Width, c.Height, c.Stride, 2.0f, 1); }},
    //
    {"FindEdge", kBuilt, Extra::None,
     [](const Call& c) { FindEdge(c.Src, c.Dst, c.Width, c.Height, c.Stride); }},
    // facedetect
    {"FaceDetect", kBuilt, Extra::None,
     [](const Call& c) {
       FaceDetect(c.Src, c.Dst, c.Width, c.Height, c.Stride, 1.2f, 3, 10, 100);
     }},
    // darkchannel
    {"HazeRemoval", kBuilt, Extra::None,
     [](const Call& c) {
       HazeRemoval(c.Src, c.Dst, c.Width, c.Height, c.Stride, 7, 20.0f, 0.1f, 1.0f, 0.0f);
     }},
    //
    {"DarkChannelDeHaze", kBuilt, Extra::None,
     [](const Call& c) {
       DarkChannelDeHaze(c.Src, c.Dst, c.Width, c.Height, c.Stride, 7, 8, 0.001, 1.0f, 0.0f);
     }},
    // boundarydehaze
    {"BoundDehaze", kBuilt, Extra::None,
     [](const Call& c) {
       BoundDehaze(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20.0f, 250.0f, 0.85f);
     }},
    //
    {"DenseDehaze", kBuilt, Extra::None,
     [](const Call& c) {
       DenseDehaze(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20.0f, 250.0f, 0.85f);
     }},
    //
    {"TSmoothing", kBuilt, Extra::None,
     [](const Call& c) {
       TSmoothing(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20.0f, 250.0f, 0.85f);
     }},
    // tone
    {"AutoLevel", kBuilt, Extra::None,
     [](const Call& c) { AutoLevel(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0.01); }},
    //
    {"AutoContrast", kBuilt, Extra::None,
     [](const Call& c) { AutoContrast(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0.01); }},
    // oilpainttexture
    {"OilPaintWithTexture", kBuilt, Extra::None,
     [](const Call& c) {
       InTextureFolder(
           [&] { OilPaintWithTexture(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20, 1.0f); });
     }},
    // retinex
    {"MSRCR", kBuilt, Extra::None,
     [](const Call& c) { MSRCR(c.Src, c.Dst, c.Width, c.Height, c.Stride, 15, 3, 0, 2.0f); }},
    // sketch
    {"Sketch", kBuilt, Extra::None,
     [](const Call& c) { Sketch(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0); }},
    // crayon
    {"Crayon", kBuilt, Extra::None,
     [](const Call& c) { Crayon(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0, 0); }},
};

constexpr int kWidth = 23;
constexpr int kHeight = 17;
// Fill for destinations before a call. Alpha, spare bytes and refused buffers are later compared
// with it, so a stray write shows unless it happens to store this very value.
constexpr unsigned char kUntouched = 0x5C;

// One caller-side layout of the same picture.
struct Layout {
  const char* Name;
  int Channels;
  // Must stay below the width, or the row would look like one with another channel. With 4
  // channels and 22 spare bytes the stride is 4 * 23 + 22 = 114, and 114 / 23 still gives 4; with
  // 23 spare bytes, 115 / 23 would give 5.
  int Spare;  // bytes past width * channels in each row (fewer than the width)
};
const Layout kLayouts[] = {{"3 channels", 3, 0},
                           {"3 channels, padded rows", 3, 5},
                           {"4 channels", 4, 0},
                           {"4 channels, padded rows", 4, kWidth - 1}};

// Returns the second buffer for a row. A texture ignores channels and stride and is always a
// packed three-channel picture. Any other row gets a mask in the source's layout, also one with
// Extra::None, so that callers can build every Call the same way.
PixelBuffer MakeAux(const ExportRow& row, int channels, int stride) {
  // A paper texture's shorter side must be at least 222 pixels for its seams.
  if (row.Aux == Extra::Texture) return MakePicture(256, 232, 3, 256 * 3, 7);
  // Zero everywhere except a 4 by 4 block, x 9 to 12 and y 6 to 9, which lies well inside the 23
  // by 17 picture. The block is set to 255 in every channel, so it reads the same whichever
  // channel is looked at.
  PixelBuffer mask = MakeBuffer(kWidth, kHeight, channels, stride, 0);
  for (int y = 6; y < 10; ++y)
    for (int x = 9; x < 13; ++x)
      for (int c = 0; c < channels; ++c) mask.At(x, y, c) = 255;
  return mask;
}

// The result points into the three buffers, so they must stay alive and keep their size until the
// call is over. Passing one buffer as both src and dst gives an in-place call.
Call MakeCall(const PixelBuffer& src, PixelBuffer& dst, const PixelBuffer& aux) {
  return Call{src.Data(), dst.Data(), src.Width,  src.Height, src.Stride,
              aux.Data(), aux.Width,  aux.Height, aux.Stride};
}

// Runs the row; returns the OpenCV error code it raised, if any.
std::optional<int> RunCaught(const ExportRow& row, const Call& call, std::string* func = nullptr) {
  // Only OpenCV's exceptions become a code. Any other type passes through, and GoogleTest reports
  // it as a failure of the running test.
  try {
    row.Run(call);
  } catch (const cv::Exception& e) {
    // Filled only when the call throws. After a normal return the caller's string keeps its old
    // value, which for ExpectRefused is empty and so never equals a row name.
    if (func) *func = e.func;
    return e.code;
  }
  return std::nullopt;
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ExportRow. Without it a failure would show the row's raw bytes.
void PrintTo(const ExportRow& row, std::ostream* os) { *os << row.Name; }

class ExportTable : public testing::TestWithParam<ExportRow> {};

// Runs the export on the same picture in all four layouts and expects the same B, G, R values each
// time. The strides come out as 69, 74, 92 and 114 bytes.
TEST_P(ExportTable, FiltersEveryLayoutAlikeAndKeepsForeignBytes) {
  const ExportRow& row = GetParam();
  // Set by the first layout that gets through the call, normally the packed three-channel one.
  // That layout is compared with itself; the later ones carry the real check.
  std::optional<std::vector<unsigned char>> reference;
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.Name);
    const int stride = kWidth * layout.Channels + layout.Spare;
    const PixelBuffer src = MakePicture(kWidth, kHeight, layout.Channels, stride);
    const PixelBuffer srcBefore = src;
    const PixelBuffer aux = MakeAux(row, layout.Channels, stride);
    PixelBuffer dst = MakeBuffer(kWidth, kHeight, layout.Channels, stride, kUntouched);
    const PixelBuffer dstBefore = dst;

    const std::optional<int> code = RunCaught(row, MakeCall(src, dst, aux));
    EXPECT_EQ(src.Bytes, srcBefore.Bytes) << "the source was written";
    // A pending export must fail with the agreed code and leave the destination alone. It yields
    // no picture, so the loop moves on before the reference is touched.
    if (!row.bBuilt) {
      EXPECT_EQ(code, cv::Error::StsNotImplemented);
      EXPECT_EQ(dst.Bytes, dstBefore.Bytes);
      continue;
    }
    // Ends the whole test for this export, not just this layout, since a destination from a failed
    // call has no result worth comparing.
    ASSERT_EQ(code, std::nullopt);
    EXPECT_TRUE(OtherBytesKept(dst, dstBefore)) << "alpha or spare row bytes were written";
    // Drops alpha and spare bytes, which leaves arrays of equal length and order for three- and
    // four-channel buffers.
    const std::vector<unsigned char> bgr = BgrBytes(dst);
    if (!reference) reference = bgr;
    EXPECT_EQ(bgr, *reference) << "the result depends on the buffer layout";
  }
}

// Both destinations start with the same fill, so the full buffers can be compared, padding and
// alpha included. A filter whose output depends on state left by the first call, or on
// uninitialised memory, can fail here.
TEST_P(ExportTable, GivesTheSameResultTwice) {
  const ExportRow& row = GetParam();
  const PixelBuffer src = MakePicture(kWidth, kHeight, 4, kWidth * 4 + 3);
  const PixelBuffer aux = MakeAux(row, 4, src.Stride);
  PixelBuffer first = MakeBuffer(kWidth, kHeight, 4, src.Stride, kUntouched);
  PixelBuffer second = MakeBuffer(kWidth, kHeight, 4, src.Stride, kUntouched);
  const std::optional<int> firstCode = RunCaught(row, MakeCall(src, first, aux));
  const std::optional<int> secondCode = RunCaught(row, MakeCall(src, second, aux));
  const std::optional<int> expected =
      row.bBuilt ? std::nullopt : std::optional<int>(cv::Error::StsNotImplemented);
  EXPECT_EQ(firstCode, expected);
  EXPECT_EQ(secondCode, expected);
  EXPECT_EQ(first.Bytes, second.Bytes);
}

// Compares an in-place call with one into a separate buffer. A filter that reads neighbours it has
// already overwritten would give different pixels in the shared buffer.
TEST_P(ExportTable, SourceMayBeTheDestination) {
  const ExportRow& row = GetParam();
  for (const int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    const int stride = kWidth * channels + 2;
    const PixelBuffer src = MakePicture(kWidth, kHeight, channels, stride);
    const PixelBuffer aux = MakeAux(row, channels, stride);
    PixelBuffer separate = MakeBuffer(kWidth, kHeight, channels, stride, kUntouched);
    PixelBuffer shared = src;
    const std::optional<int> separateCode = RunCaught(row, MakeCall(src, separate, aux));
    Call call = MakeCall(shared, shared, aux);
    call.Src = shared.Data();
    const std::optional<int> sharedCode = RunCaught(row, call);
    if (!row.bBuilt) {
      EXPECT_EQ(sharedCode, cv::Error::StsNotImplemented);
      EXPECT_EQ(shared.Bytes, src.Bytes);
      continue;
    }
    ASSERT_EQ(separateCode, std::nullopt);
    ASSERT_EQ(sharedCode, std::nullopt);
    EXPECT_EQ(BgrBytes(shared), BgrBytes(separate));
    // The shared buffer began as the source picture and not as the kUntouched fill, so its alpha
    // and spare bytes must still equal those of src.
    EXPECT_TRUE(OtherBytesKept(shared, src));
  }
}

// A bad argument of the head (or of the mask or texture) and how the buffers are laid out for it.
struct BadCall {
  const char* Name;
  int Width, Height, Stride;  // of the head
  bool bNullSrc, bNullDst, bNullAux;
  int AuxWidth, AuxHeight, AuxStride;  // of a texture; 0 stride keeps the valid one
};

// The valid head is 8 by 6 with stride 24, so 24 / 8 = 3 channels. The bad strides give 7 / 8 = 0,
// 8 / 8 = 1, 17 / 8 = 2, 40 / 8 = 5 and a negative count. A zero width has to be refused before
// any such division.
const BadCall kBadHeads[] = {
    {"null source", 8, 6, 24, true, false, false, 0, 0, 0},
    {"null destination", 8, 6, 24, false, true, false, 0, 0, 0},
    {"zero width", 0, 6, 24, false, false, false, 0, 0, 0},
    {"negative width", -8, 6, 24, false, false, false, 0, 0, 0},
    {"zero height", 8, 0, 24, false, false, false, 0, 0, 0},
    {"negative height", 8, -6, 24, false, false, false, 0, 0, 0},
    {"stride below the width", 8, 6, 7, false, false, false, 0, 0, 0},
    {"one channel", 8, 6, 8, false, false, false, 0, 0, 0},
    {"two channels", 8, 6, 17, false, false, false, 0, 0, 0},
    {"five channels", 8, 6, 40, false, false, false, 0, 0, 0},
    {"negative stride", 8, 6, -24, false, false, false, 0, 0, 0},
};

// Null is the only fault a mask can have by itself, as its size and stride are those of the head.
const BadCall kBadMasks[] = {
    {"null mask", 8, 6, 24, false, false, true, 0, 0, 0},
};

// A nonzero AuxStride is what makes ExpectRefused use these sizes. Channels again follow from the
// stride: 5 / 5 = 1 and 10 / 5 = 2. The null entry leaves it 0 and keeps the default size.
const BadCall kBadTextures[] = {
    {"null texture", 8, 6, 24, false, false, true, 0, 0, 0},
    {"texture of zero width", 8, 6, 24, false, false, false, 0, 5, 15},
    {"texture of zero height", 8, 6, 24, false, false, false, 5, 0, 15},
    {"one-channel texture", 8, 6, 24, false, false, false, 5, 4, 5},
    {"two-channel texture", 8, 6, 24, false, false, false, 5, 4, 10},
};

void ExpectRefused(const ExportRow& row, const BadCall& bad) {
  SCOPED_TRACE(bad.Name);
  // Buffers exactly as large as the bad head describes (at least one byte), so that a filter
  // that went ahead would read or write past them.
  const size_t bytes =
      std::max<long long>(1, (long long)std::abs(bad.Stride) * std::abs(bad.Height));
  // A valid head needs 24 * 6 = 144 bytes. With zero height the product is 0, and the minimum of
  // one byte keeps data() from being null, so the height itself has to cause the refusal.
  std::vector<unsigned char> src(bytes, 0x33), dst(bytes, kUntouched), aux(bytes, 0xFF);
  std::vector<unsigned char> texture(64 * 64, 0x77);
  const std::vector<unsigned char> srcBefore = src, dstBefore = dst;
  Call call{bad.bNullSrc ? nullptr : src.data(),
            bad.bNullDst ? nullptr : dst.data(),
            bad.Width,
            bad.Height,
            bad.Stride,
            aux.data(),
            bad.Width,
            bad.Height,
            bad.Stride};
  // Replaces the mask-like Aux set above with a three-channel texture, 48 / 16 = 3. The bad sizes
  // then override it, and a null Aux is applied last so that it wins in either case.
  if (row.Aux == Extra::Texture) {
    call.Aux = texture.data();
    call.AuxWidth = 16;
    call.AuxHeight = 12;
    call.AuxStride = 48;
    if (bad.AuxStride != 0) {
      call.AuxWidth = bad.AuxWidth;
      call.AuxHeight = bad.AuxHeight;
      call.AuxStride = bad.AuxStride;
    }
  }
  if (bad.bNullAux) call.Aux = nullptr;
  std::string func;
  EXPECT_EQ(RunCaught(row, call, &func), cv::Error::StsAssert);
  // OpenCV's own assertions raise the same code under the name of an inner function. Asking for
  // the export's name proves that the export itself refused the call.
  EXPECT_EQ(func, row.Name);
  EXPECT_EQ(dst, dstBefore);
  EXPECT_EQ(src, srcBefore);
}

TEST_P(ExportTable, RefusesBadBuffersWithoutWriting) {
  const ExportRow& row = GetParam();
  for (const BadCall& bad : kBadHeads) ExpectRefused(row, bad);
  if (row.Aux == Extra::Mask)
    for (const BadCall& bad : kBadMasks) ExpectRefused(row, bad);
  if (row.Aux == Extra::Texture)
    for (const BadCall& bad : kBadTextures) ExpectRefused(row, bad);
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportTable, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ExportRow>& info) {
                           // Becomes the last part of the test name, as in
                           // Exports/ExportTable.GivesTheSameResultTwice/Sketch. GoogleTest needs
                           // these names to be unique and made of letters, digits or underscores.
                           return std::string(info.param.Name);
                         });

// Multisets keep repeats, so a row entered twice fails here as surely as a missing one. An export
// added to exports.tsv needs its row in kRows before this passes.
TEST(ExportTableRows, CoverEveryExportOnce) {
  std::multiset<std::string> rows;
  for (const ExportRow& row : kRows) rows.insert(row.Name);
  std::multiset<std::string> exports;
  for (const ExportEntry& entry : ReadExportTsv()) exports.insert(entry.LinuxName);
  EXPECT_EQ(rows, exports);
}

}  // namespace
}  // namespace quillmark::test
