// Speed of every quillmark export on generated scenes, single-threaded and with all cores, beside
// the OpenCV functions a user would pick instead where one does comparable work. An export that
// reports "not implemented" shows as skipped. bench/run turns the JSON output into one table.
//
// Benchmark names: "quillmark/<export>/<W>x<H>/threads:<n>" and
// "opencv/<peer>/<W>x<H>/threads:<n>"; the context entry "peers" lists each export's peers as
// "<export>:<peer>,<peer>;...".
#include "Scenes.h"
#include "quillmark.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>
#include <opencv2/ximgproc.hpp>
#include <opencv2/xphoto.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillmark::bench {
namespace {

// Which pictures a filter runs on: every filter the two smaller, the fast ones also the largest.
enum class Sizes { Common, WithLarge };

const cv::Size kCommonSizes[] = {{640, 480}, {1920, 1080}};
const cv::Size kLargeSize(4096, 2048);

std::vector<cv::Size> SizesOf(Sizes sizes) {
  std::vector<cv::Size> out(std::begin(kCommonSizes), std::end(kCommonSizes));
  if (sizes == Sizes::WithLarge) out.push_back(kLargeSize);
  return out;
}

// The inputs of one picture size, made once and shared by every benchmark of that size.
struct Inputs {
  cv::Mat Scene;  // B, G, R, rows back to back: also the callers' three-channel source buffer
  cv::Mat Mask;   // B, G, R, same layout: the mask buffer of Inpaint
  cv::Mat Paper;  // B, G, R paper texture of the pencil drawings
};

const Inputs& InputsOf(cv::Size size) {
  static std::map<std::pair<int, int>, Inputs> cache;
  Inputs& inputs = cache[{size.width, size.height}];
  if (inputs.Scene.empty()) {
    inputs.Scene = MakeScene(size, 15);
    inputs.Mask = MakeMask(size, 16);
    inputs.Paper = MakePaper(cv::Size(512, 512), 17);
  }
  return inputs;
}

// The caller's buffers of one export call.
struct Call {
  const unsigned char* Src;
  unsigned char* Dst;
  int Width, Height, Stride;
  const Inputs* In;
};

struct ExportRow {
  const char* Name;  // the Linux export name
  Sizes PictureSizes;
  std::vector<const char*> Peers;
  void (*Run)(const Call&);
};

void WithPaper(const Call& c, void (*draw)(const unsigned char*, unsigned char*, int, int, int,
                                           const unsigned char*, int, int, int, int, int, double)) {
  const cv::Mat& paper = c.In->Paper;
  draw(c.Src, c.Dst, c.Width, c.Height, c.Stride, paper.data, paper.cols, paper.rows,
       int(paper.step), 0, 8, 1.0);
}

// Every export, with the arguments a typical call passes.
const std::vector<ExportRow>& Exports() {
  static const std::vector<ExportRow> rows = {
      {"Quillmark",
       Sizes::Common,
       {"cv::pencilSketch"},
       [](const Call& c) { WithPaper(c, Quillmark); }},
      {"ColorQuillmark",
       Sizes::Common,
       {"cv::pencilSketch"},
       [](const Call& c) { WithPaper(c, ColorQuillmark); }},
      {"L0Smoothing",
       Sizes::Common,
       {"cv::ximgproc::l0Smooth"},
       [](const Call& c) { L0Smoothing(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0.02f, 2.0f); }},
      {"OilPaint",
       Sizes::Common,
       {"cv::xphoto::oilPainting"},
       [](const Call& c) { OilPaint(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20); }},
      {"Dermabrasion",
       Sizes::Common,
       {"cv::edgePreservingFilter", "cv::ximgproc::guidedFilter"},
       [](const Call& c) { Dermabrasion(c.Src, c.Dst, c.Width, c.Height, c.Stride, 5, 50, 10); }},
      {"GTA5Style",
       Sizes::Common,
       {"cv::stylization"},
       [](const Call& c) { GTA5Style(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0, 0); }},
      {"LineDrawing",
       Sizes::Common,
       {"cv::pencilSketch"},
       [](const Call& c) {
         LineDrawing(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 2, 1.0f, 3.0f, 0);
       }},
      {"VudoCQ",
       Sizes::WithLarge,
       {},
       [](const Call& c) { VudoCQ(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); }},
      {"VudoLifeSketch",
       Sizes::WithLarge,
       {},
       [](const Call& c) { VudoLifeSketch(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); }},
      {"VudoSnow",
       Sizes::WithLarge,
       {},
       [](const Call& c) { VudoSnow(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); }},
      {"VudoOilPaint",
       Sizes::WithLarge,
       {},
       [](const Call& c) { VudoOilPaint(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); }},
      {"CoherenceFilter",
       Sizes::Common,
       {},
       [](const Call& c) {
         CoherenceFilter(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 5, 0.5f, 2);
       }},
      {"Cartoon",
       Sizes::Common,
       {"cv::stylization"},
       [](const Call& c) { Cartoon(c.Src, c.Dst, c.Width, c.Height, c.Stride, 60.0f, 0.45f); }},
      {"HighPassSharpen",
       Sizes::WithLarge,
       {"cv::detailEnhance"},
       [](const Call& c) { HighPassSharpen(c.Src, c.Dst, c.Width, c.Height, c.Stride, 2.0f, 1); }},
      {"BoxFilter",
       Sizes::WithLarge,
       {"cv::boxFilter"},
       [](const Call& c) { BoxFilter(c.Src, c.Dst, c.Width, c.Height, c.Stride, 5); }},
      {"GaussFilter",
       Sizes::WithLarge,
       {"cv::GaussianBlur"},
       [](const Call& c) { GaussFilter(c.Src, c.Dst, c.Width, c.Height, c.Stride, 1.5); }},
      {"MedianFilter",
       Sizes::WithLarge,
       {"cv::medianBlur"},
       [](const Call& c) { MedianFilter(c.Src, c.Dst, c.Width, c.Height, c.Stride, 5); }},
      {"Mosaic",
       Sizes::WithLarge,
       {"cv::resize"},
       [](const Call& c) { Mosaic(c.Src, c.Dst, c.Width, c.Height, c.Stride, 8.0f); }},
      {"FaceDetect",
       Sizes::Common,
       {},
       [](const Call& c) {
         FaceDetect(c.Src, c.Dst, c.Width, c.Height, c.Stride, 1.2f, 3, 24, 400);
       }},
      {"HazeRemoval",
       Sizes::Common,
       {},
       [](const Call& c) {
         HazeRemoval(c.Src, c.Dst, c.Width, c.Height, c.Stride, 7, 20.0f, 0.1f, 1.0f, 0.0f);
       }},
      {"BoundDehaze",
       Sizes::Common,
       {},
       [](const Call& c) {
         BoundDehaze(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20.0f, 250.0f, 0.85f);
       }},
      {"DarkChannelDeHaze",
       Sizes::Common,
       {"cv::ximgproc::guidedFilter"},
       [](const Call& c) {
         DarkChannelDeHaze(c.Src, c.Dst, c.Width, c.Height, c.Stride, 7, 8, 0.001, 1.0f, 0.0f);
       }},
      {"Inpaint",
       Sizes::Common,
       {"cv::inpaint"},
       [](const Call& c) {
         Inpaint(c.Src, c.In->Mask.data, c.Dst, c.Width, c.Height, c.Stride, 3, 1);
       }},
      {"AutoLevel",
       Sizes::WithLarge,
       {},
       [](const Call& c) { AutoLevel(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0.01); }},
      {"AutoContrast",
       Sizes::WithLarge,
       {},
       [](const Call& c) { AutoContrast(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0.01); }},
      {"VudoXingMang",
       Sizes::WithLarge,
       {},
       [](const Call& c) { VudoXingMang(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0f); }},
      {"OilPaintWithTexture",
       Sizes::Common,
       {"cv::xphoto::oilPainting"},
       [](const Call& c) {
         OilPaintWithTexture(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20, 1.0f);
       }},
      {"MSRCR",
       Sizes::Common,
       {"cv::detailEnhance"},
       [](const Call& c) { MSRCR(c.Src, c.Dst, c.Width, c.Height, c.Stride, 240, 3, 0, 1.2f); }},
      {"Sketch",
       Sizes::WithLarge,
       {"cv::pencilSketch"},
       [](const Call& c) { Sketch(c.Src, c.Dst, c.Width, c.Height, c.Stride, 50.0); }},
      {"FindEdge",
       Sizes::WithLarge,
       {},
       [](const Call& c) { FindEdge(c.Src, c.Dst, c.Width, c.Height, c.Stride); }},
      {"Crayon",
       Sizes::WithLarge,
       {"cv::pencilSketch"},
       [](const Call& c) { Crayon(c.Src, c.Dst, c.Width, c.Height, c.Stride, 0, 0); }},
      {"DenseDehaze",
       Sizes::Common,
       {},
       [](const Call& c) {
         DenseDehaze(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20.0f, 250.0f, 0.85f);
       }},
      {"TSmoothing",
       Sizes::Common,
       {},
       [](const Call& c) {
         TSmoothing(c.Src, c.Dst, c.Width, c.Height, c.Stride, 3, 20.0f, 250.0f, 0.85f);
       }},
  };
  return rows;
}

// An OpenCV function doing comparable work, called with arguments close to its export's.
struct PeerRow {
  const char* Name;
  std::function<void(const Inputs&, cv::Mat&)> Run;
};

const std::vector<PeerRow>& Peers() {
  static const std::vector<PeerRow> rows = {
      {"cv::boxFilter",
       [](const Inputs& in, cv::Mat& out) {
         cv::boxFilter(in.Scene, out, -1, cv::Size(5, 5), cv::Point(-1, -1), true,
                       cv::BORDER_DEFAULT);
       }},
      {"cv::GaussianBlur",
       [](const Inputs& in, cv::Mat& out) {
         cv::GaussianBlur(in.Scene, out, cv::Size(0, 0), 1.5, 0, cv::BORDER_DEFAULT);
       }},
      {"cv::medianBlur", [](const Inputs& in, cv::Mat& out) { cv::medianBlur(in.Scene, out, 5); }},
      // The mosaic's two steps: down by the cell size, back up without interpolation.
      {"cv::resize",
       [](const Inputs& in, cv::Mat& out) {
         cv::Mat small;
         cv::resize(in.Scene, small, cv::Size(in.Scene.cols / 8, in.Scene.rows / 8), 0, 0,
                    cv::INTER_LINEAR);
         cv::resize(small, out, in.Scene.size(), 0, 0, cv::INTER_NEAREST);
       }},
      {"cv::inpaint",
       [](const Inputs& in, cv::Mat& out) {
         cv::Mat grey;
         cv::cvtColor(in.Mask, grey, cv::COLOR_BGR2GRAY);
         cv::inpaint(in.Scene, grey, out, 3, cv::INPAINT_TELEA);
       }},
      {"cv::stylization",
       [](const Inputs& in, cv::Mat& out) { cv::stylization(in.Scene, out, 60, 0.45f); }},
      {"cv::pencilSketch",
       [](const Inputs& in, cv::Mat& out) {
         cv::Mat grey;
         cv::pencilSketch(in.Scene, grey, out, 60, 0.07f, 0.02f);
       }},
      {"cv::edgePreservingFilter",
       [](const Inputs& in, cv::Mat& out) {
         cv::edgePreservingFilter(in.Scene, out, cv::RECURS_FILTER, 60, 0.4f);
       }},
      {"cv::detailEnhance",
       [](const Inputs& in, cv::Mat& out) { cv::detailEnhance(in.Scene, out, 10, 0.15f); }},
      {"cv::ximgproc::l0Smooth",
       [](const Inputs& in, cv::Mat& out) { cv::ximgproc::l0Smooth(in.Scene, out, 0.02, 2.0); }},
      // Radius 8 and eps 0.001 on a 0..1 scale, as the guided dehazing refines with.
      {"cv::ximgproc::guidedFilter",
       [](const Inputs& in, cv::Mat& out) {
         cv::ximgproc::guidedFilter(in.Scene, in.Scene, out, 8, 0.001 * 255 * 255);
       }},
      // A 7 x 7 window (radius 3) and 256 / 13 = 20 intensity levels, as OilPaint(3, 20).
      {"cv::xphoto::oilPainting",
       [](const Inputs& in, cv::Mat& out) { cv::xphoto::oilPainting(in.Scene, out, 3, 13); }},
  };
  return rows;
}

std::string SizeName(cv::Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

void SetRate(benchmark::State& state, cv::Size size) {
  state.counters["MP/s"] =
      benchmark::Counter(size.area() / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void RunExport(benchmark::State& state, const ExportRow& row, cv::Size size, int threads) {
  cv::setNumThreads(threads);
  const Inputs& in = InputsOf(size);
  std::vector<unsigned char> dst(in.Scene.total() * 3);
  const Call call{in.Scene.data, dst.data(), size.width, size.height, size.width * 3, &in};
  // One call before timing: it warms the caches and shows whether the filter is built.
  try {
    row.Run(call);
  } catch (const cv::Exception& e) {
    state.SkipWithError(e.code == cv::Error::StsNotImplemented ? "not implemented" : e.what());
    return;
  }
  for (auto _ : state) {
    row.Run(call);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  SetRate(state, size);
}

void RunPeer(benchmark::State& state, const PeerRow& row, cv::Size size, int threads) {
  cv::setNumThreads(threads);
  const Inputs& in = InputsOf(size);
  cv::Mat warm;
  row.Run(in, warm);
  // A new output every call, as an export makes its result matrix anew on every call.
  for (auto _ : state) {
    cv::Mat out;
    row.Run(in, out);
    benchmark::DoNotOptimize(out.data);
    benchmark::ClobberMemory();
  }
  SetRate(state, size);
}

const PeerRow& PeerNamed(const std::string& name) {
  for (const PeerRow& row : Peers())
    if (name == row.Name) return row;
  std::fprintf(stderr, "no peer named %s\n", name.c_str());
  std::abort();
}

// Each export's benchmarks run with its peers' right after them (a peer shared by several
// exports runs once per size and thread count, after the first of them), so that a row's two
// times are taken close together even when the machine's load changes during the run.
void Register(int allThreads) {
  const std::vector<int> threadCounts =
      allThreads > 1 ? std::vector<int>{1, allThreads} : std::vector<int>{1};
  std::set<std::string> registered;
  std::string peerList;
  for (const ExportRow& row : Exports()) {
    for (size_t i = 0; i < row.Peers.size(); ++i) {
      peerList += (i == 0 ? (peerList.empty() ? "" : ";") + std::string(row.Name) + ":" : ",");
      peerList += row.Peers[i];
    }
    for (const cv::Size size : SizesOf(row.PictureSizes))
      for (const int threads : threadCounts) {
        const std::string where = "/" + SizeName(size) + "/threads:" + std::to_string(threads);
        const std::string name = std::string("quillmark/") + row.Name + where;
        benchmark::RegisterBenchmark(name.c_str(), RunExport, row, size, threads)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        for (const char* peer : row.Peers) {
          const std::string peerName = std::string("opencv/") + peer + where;
          if (!registered.insert(peerName).second) continue;
          benchmark::RegisterBenchmark(peerName.c_str(), RunPeer, PeerNamed(peer), size, threads)
              ->UseRealTime()
              ->Unit(benchmark::kMillisecond);
        }
      }
  }
  benchmark::AddCustomContext("peers", peerList);
}

// The working folder of the run, holding the texture files. It is removed on every way out: the
// end of main, std::exit (which the benchmark library calls on bad options), and the signals that
// end a run early. The removal uses only unlink and rmdir on paths made beforehand, so that a
// signal handler may run it.
namespace folder {

char gPath[64];
std::vector<std::string> gFiles;
std::vector<const char*> gFilePaths;

void Remove() {
  for (const char* file : gFilePaths) unlink(file);
  if (gPath[0] != '\0') rmdir(gPath);
  gPath[0] = '\0';
}

void OnSignal(int signal) {
  Remove();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Makes the folder, fills it with the textures and moves into it.
bool Enter() {
  std::snprintf(gPath, sizeof gPath, "/tmp/quillmark-bench-XXXXXX");
  if (!mkdtemp(gPath)) return false;
  for (const std::string& name : TextureFileNames())
    gFiles.push_back(std::string(gPath) + "/" + name);
  for (const std::string& file : gFiles) gFilePaths.push_back(file.c_str());
  std::atexit(Remove);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(signal, OnSignal);
  for (const std::string& name : TextureFileNames())
    if (!ProvideTexture(name, gPath, QUILLMARK_TEXTURES_DIR)) {
      std::fprintf(stderr, "cannot write the texture %s into %s\n", name.c_str(), gPath);
      return false;
    }
  return chdir(gPath) == 0;
}

}  // namespace folder

}  // namespace
}  // namespace quillmark::bench

int main(int argc, char** argv) {
  using namespace quillmark::bench;
  const int allThreads = cv::getNumThreads();
  // The output file is opened after the move into the texture folder: name it absolutely.
  std::vector<std::string> arguments(argv, argv + argc);
  const std::string outOption = "--benchmark_out=";
  for (std::string& argument : arguments)
    if (argument.rfind(outOption, 0) == 0)
      argument = outOption + std::filesystem::absolute(argument.substr(outOption.size())).string();
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  argc = int(pointers.size());
  argv = pointers.data();

  if (!folder::Enter()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("threads.all", std::to_string(allThreads));
  Register(allThreads);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
