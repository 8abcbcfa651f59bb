// quillmark's exports with a head and parameters made from the input, each call in a child
// process watched for time and memory. Beyond not crashing, each call must either finish or leave
// as a cv::Exception with the destination untouched, never change the source, and on success write
// only the B, G, R bytes of the destination.
//
// Input: export number, width, height, channels and spare row bytes, then six 32-bit ints, six
// floats and two doubles (little-endian, missing bytes read as 0), then the pixels (repeated).
#include "FuzzInput.h"
#include "quillmark.h"

#include <opencv2/core.hpp>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// How a call in the child ended (exit codes clear of the sanitizers' own).
enum EOutcome
{
  Finished = 40,
  Refused,      // cv::Exception -215
  OpenCvError,  // another cv::Exception, passed through
  OtherException,
  DestinationTouched,
  SourceChanged,
  ForeignBytesWritten,
};

// What one call reads besides the head.
struct FParams
{
  int I[6] = {};
  float F[6] = {};
  double D[2] = {};
};

struct FPicture
{
  int Width = 1;
  int Height = 1;
  int Channels = 3;
  int Stride = 3;
  std::vector<unsigned char> Bytes;
};

FPicture MakePicture(FFuzzInput& In, int Width, int Height, int Channels, int Spare)
{
  FPicture Picture;
  Picture.Width = Width;
  Picture.Height = Height;
  Picture.Channels = Channels;
  Picture.Stride = Width * Channels + Spare % Width;  // spare bytes fewer than the width
  Picture.Bytes.resize(static_cast<size_t>(Picture.Stride) * Height);
  In.FillCyclic(Picture.Bytes);
  return Picture;
}

using FCall = void (*)(const unsigned char* Src, unsigned char* Dst, const FPicture& P, const FParams& A,
                       const FPicture& Extra);

#define HEAD Src, Dst, P.Width, P.Height, P.Stride
const FCall Calls[] = {
  [](auto Src, auto Dst, auto& P, auto& A, auto& T) {
    Quillmark(HEAD, T.Bytes.data(), T.Width, T.Height, T.Stride, A.I[0], A.I[1], A.D[0]);
  },
  [](auto Src, auto Dst, auto& P, auto& A, auto& T) {
    ColorQuillmark(HEAD, T.Bytes.data(), T.Width, T.Height, T.Stride, A.I[0], A.I[1], A.D[0]);
  },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { L0Smoothing(HEAD, A.F[0], A.F[1]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { OilPaint(HEAD, A.I[0], A.I[1]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { Dermabrasion(HEAD, A.I[0], A.I[1], A.I[2]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { GTA5Style(HEAD, A.I[0], A.I[1]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { LineDrawing(HEAD, A.I[0], A.I[1], A.F[0], A.F[1], A.I[2]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { VudoCQ(HEAD, A.F[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { VudoLifeSketch(HEAD, A.F[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { VudoSnow(HEAD, A.F[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { VudoOilPaint(HEAD, A.F[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { CoherenceFilter(HEAD, A.I[0], A.I[1], A.F[0], A.I[2]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { Cartoon(HEAD, A.F[0], A.F[1]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { HighPassSharpen(HEAD, A.F[0], A.I[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { BoxFilter(HEAD, A.I[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { GaussFilter(HEAD, A.D[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { MedianFilter(HEAD, A.I[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { Mosaic(HEAD, A.F[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { FaceDetect(HEAD, A.F[0], A.I[0], A.I[1], A.I[2]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { HazeRemoval(HEAD, A.I[0], A.F[0], A.F[1], A.F[2], A.F[3]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { BoundDehaze(HEAD, A.I[0], A.F[0], A.F[1], A.F[2]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) {
    DarkChannelDeHaze(HEAD, A.I[0], A.I[1], A.D[0], A.F[0], A.F[1]);
  },
  [](auto Src, auto Dst, auto& P, auto& A, auto& Mask) {
    Inpaint(Src, Mask.Bytes.data(), Dst, P.Width, P.Height, P.Stride, A.I[0], A.I[1]);
  },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { AutoLevel(HEAD, A.D[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { AutoContrast(HEAD, A.D[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { VudoXingMang(HEAD, A.F[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { OilPaintWithTexture(HEAD, A.I[0], A.I[1], A.F[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { MSRCR(HEAD, A.I[0], A.I[1], A.I[2], A.F[0]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { Sketch(HEAD, A.D[0]); },
  [](auto Src, auto Dst, auto& P, auto&, auto&) { FindEdge(HEAD); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { Crayon(HEAD, A.I[0], A.I[1]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { DenseDehaze(HEAD, A.I[0], A.F[0], A.F[1], A.F[2]); },
  [](auto Src, auto Dst, auto& P, auto& A, auto&) { TSmoothing(HEAD, A.I[0], A.F[0], A.F[1], A.F[2]); },
};
#undef HEAD
constexpr size_t CallCount = sizeof(Calls) / sizeof(Calls[0]);

// True when only the first three bytes of each pixel differ between Before and After.
bool OnlyColourBytesChanged(const FPicture& P, const std::vector<unsigned char>& Before,
                            const std::vector<unsigned char>& After)
{
  for (size_t I = 0; I < Before.size(); ++I)
  {
    const size_t InRow = I % static_cast<size_t>(P.Stride);
    const bool bColour = InRow < static_cast<size_t>(P.Width * P.Channels) && InRow % P.Channels < 3;
    if (!bColour && Before[I] != After[I])
    {
      return false;
    }
  }
  return true;
}

[[noreturn]] void RunInChild(FCall Call, const FPicture& Source, const FParams& Params, const FPicture& Extra)
{
  std::vector<unsigned char> Destination(Source.Bytes.size());
  for (size_t I = 0; I < Destination.size(); ++I)
  {
    Destination[I] = static_cast<unsigned char>(I * 7 + 3);
  }
  const std::vector<unsigned char> DestinationBefore = Destination;
  const std::vector<unsigned char> SourceBefore = Source.Bytes;
  int Outcome = Finished;
  try
  {
    Call(Source.Bytes.data(), Destination.data(), Source, Params, Extra);
  }
  catch (const cv::Exception& Error)
  {
    Outcome = Error.code == cv::Error::StsAssert ? Refused : OpenCvError;
  }
  catch (...)
  {
    _exit(OtherException);
  }
  if (Source.Bytes != SourceBefore)
  {
    _exit(SourceChanged);
  }
  if (Outcome != Finished && Destination != DestinationBefore)
  {
    _exit(DestinationTouched);
  }
  if (Outcome == Finished && !OnlyColourBytesChanged(Source, DestinationBefore, Destination))
  {
    _exit(ForeignBytesWritten);
  }
  _exit(Outcome);
}

// Resident memory of a process in bytes; 0 when it has gone.
long long ResidentBytes(pid_t Pid)
{
  std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
  std::string Line;
  while (std::getline(Status, Line))
  {
    if (Line.rfind("VmRSS:", 0) == 0)
    {
      return std::atoll(Line.c_str() + 6) * 1024;
    }
  }
  return 0;
}

// The child's coverage stays in the child; a function of its own for each export and way it
// ended (finished, refused, OpenCV error) lets the fuzzer see which outcomes an input reaches.
volatile size_t OutcomeSink = 0;

template <size_t N>
[[gnu::noinline]] void Reached()
{
  OutcomeSink = N;
}

template <size_t... N>
constexpr std::array<void (*)(), sizeof...(N)> MakeOutcomeMarks(std::index_sequence<N...>)
{
  return {&Reached<N>...};
}

constexpr auto OutcomeMarks = MakeOutcomeMarks(std::make_index_sequence<CallCount * 3>());

constexpr int TimeLimitMs = 10000;
constexpr long long MemoryLimit = 1536ll << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  FFuzzInput In(Data, Size);
  const size_t Index = In.Byte() % CallCount;
  const int Width = 1 + In.Byte() % 48;
  const int Height = 1 + In.Byte() % 48;
  const uint8_t Layout = In.Byte();
  const int Channels = Layout & 1 ? 4 : 3;
  FParams Params;
  for (int& Value : Params.I)
  {
    Value = In.Int32();
  }
  for (float& Value : Params.F)
  {
    Value = In.Float();
  }
  for (double& Value : Params.D)
  {
    Value = In.Double();
  }
  const size_t PixelsFrom = In.Offset();
  FPicture Source = MakePicture(In, Width, Height, Channels, Layout >> 1);
  // The pencil drawings' texture (its shorter side at least 205) or the inpainting mask.
  In.Seek(PixelsFrom);
  FPicture Extra = Index < 2 ? MakePicture(In, 205 + Layout % 40, 205 + Layout % 23, Layout & 2 ? 4 : 3, 0)
                             : MakePicture(In, Width, Height, Channels, Layout >> 1);

  std::fflush(nullptr);
  const pid_t Child = fork();
  if (Child == 0)
  {
    RunInChild(Calls[Index], Source, Params, Extra);
  }
  if (Child < 0)
  {
    return 0;
  }
  int Status = 0;
  const char* Failure = nullptr;
  const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeLimitMs);
  for (;;)
  {
    if (waitpid(Child, &Status, WNOHANG) == Child)
    {
      break;
    }
    const bool bLate = std::chrono::steady_clock::now() > GiveUp;
    if (bLate || ResidentBytes(Child) > MemoryLimit)
    {
      Failure = bLate ? "ran past its time limit" : "took too much memory";
      kill(Child, SIGKILL);
      while (waitpid(Child, &Status, 0) < 0 && errno == EINTR)
      {
      }
      break;
    }
    usleep(1000);
  }
  if (Failure == nullptr)
  {
    const int Code = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    static const char* const Texts[] = {"an exception other than cv::Exception left the export",
                                        "the destination was written by a refused call", "the source was changed",
                                        "bytes other than B, G, R of the destination were written"};
    if (Code >= OtherException && Code <= ForeignBytesWritten)
    {
      Failure = Texts[Code - OtherException];
    }
    else if (Code < Finished || Code > OpenCvError)
    {
      Failure = "the call crashed";
    }
    else
    {
      OutcomeMarks[Index * 3 + static_cast<size_t>(Code - Finished)]();
    }
  }
  if (Failure != nullptr)
  {
    std::fprintf(stderr, "quillmark export %zu on %dx%d (%d channels, stride %d): %s\n", Index + 1, Width, Height,
                 Channels, Source.Stride, Failure);
    std::abort();
  }
  return 0;
}
