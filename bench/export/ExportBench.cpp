// Times the video export on a copy of the staged demo content, headless on llvmpipe. Ordinary
// 1920x1080: the stages one by one (render and read-back, PNG encoding, pipe writes), the frames
// of a whole export kept from its pipe and given to ffmpeg alone with the export's options, then
// the whole export from the save click to the encoder's exit, with the largest queue depth.
// Panoramic 4096x2048: the capture per frame (render and JPEG write), the JPEG write alone, and the
// encoder on the frame files. Prints one table.
#include "Application/SlateApplication.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "HAL/PlatformNamedPipe.h"
#include "HAL/PlatformProcess.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "NewVRCharacter.h"
#include "RendererViewport.h"
#include "SExportVideoWidget.h"
#include "SHUDWidget.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "VRPlayerController.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using FClock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a long export cannot distort a
// stage's figure.
double SecondsSince(FClock::time_point Start)
{
  return std::chrono::duration<double>(FClock::now() - Start).count();
}

struct FRow
{
  std::string Stage;
  int32 Frames;
  double Seconds;
  std::string Note;
};

std::vector<FRow> GRows;

// Keeps the result for the table main prints to stdout at the end, and reports it on stderr at
// once so that a long run shows progress.
void Row(const std::string& Stage, int32 Frames, double Seconds, const std::string& Note = std::string())
{
  GRows.push_back({Stage, Frames, Seconds, Note});
  std::fprintf(stderr, "ExportBench: %s: %d frames in %.2f s\n", Stage.c_str(), Frames, Seconds);
}

// The running program under test and its private folder tree. Start has to succeed before the
// other members are used, because Bar, Character and GEngine are set there; Stop ends the engine
// and deletes the tree.
struct FBench
{
  fs::path Root;
  fs::path Content;
  fs::path Videos;
  AVRPlayerController* Controller = nullptr;
  ANewVRCharacter* Character = nullptr;
  TSharedPtr<SExportVideoWidget> Bar;
  int32 MaxQueued = 0;

  bool Start()
  {
    // The process id keeps two runs at the same time apart. The name contains spaces, so shell
    // commands built from Root have to quote it.
    Root = fs::temp_directory_path() / ("vr export bench " + std::to_string(getpid()));
    fs::remove_all(Root);
    Content = Root / "App" / "VR" / "Content";
    fs::create_directories(Content.parent_path());
    fs::copy(VR_STAGED_CONTENT, Content, fs::copy_options::recursive);
    Videos = Root / "videos";
    fs::create_directories(Videos);
    fs::create_directories(Root / "run");
    setenv("XDG_RUNTIME_DIR", (Root / "run").c_str(), 1);
    RestoreEncoder();
    // The stream is a temporary that closes at the end of the statement, so the settings are
    // complete on disk before the program starts. They send the videos to this run's own folder.
    std::ofstream(Content / "Config" / "vr_setting.data")
        << R"({"HideHelp": true, "ExportVideo_Path": ")" << Videos.string()
        << R"(", "Rendering_Value": 100, "LightAO_Value": 2, "OpenLevelName": "Map_Room"})";
    FPaths::SetGameContentDir(FromUtf8(Content.string() + "/"));
    FPlatformProcess::SetHeadless(true);
    UObjectInitialize();
    FModuleManager::Get().LoadModule(FName(TEXT("VR")));
    FModuleManager::Get().LoadModule(FName(TEXT("Renderer")));
    FSlateApplication::Create();
    GEngine = NewObject<UEngine>();
    GEngine->GameViewport = NewObject<UGameViewportClient>(GEngine, TEXT("GameViewport"));
    GEngine->GameViewport->SetViewportSize(FIntPoint(1920, 1080));
    FString Error;
    if (!InstallRendererViewport(GEngine->GameViewport, false, &Error) || !GEngine->Start(1920, 1080))
    {
      std::fprintf(stderr, "ExportBench: the program does not start: %s\n", ToUtf8(Error).c_str());
      return false;
    }
    // RunPanorama indexes the picture it reads back with a fixed width of 1920, so the viewport
    // must really have this size.
    GEngine->GameViewport->Viewport->SetSizeXY(FIntPoint(1920, 1080));
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
    Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
    if (!Controller || !Controller->HUDWidget.IsValid() || !Controller->VRCharacter)
    {
      std::fprintf(stderr, "ExportBench: no player in the room (is OpenLevelName Map_Room?)\n");
      return false;
    }
    Bar = Controller->HUDWidget->ExportVideoWidget;
    Character = Controller->VRCharacter;
    return Bar.IsValid();
  }

  void Stop()
  {
    // The widget reference is released before the engine shuts down, so the bench does not keep
    // the widget alive beyond it.
    Bar.Reset();
    GEngine->Shutdown();
    DestroyObject(GEngine);
    GEngine = nullptr;
    fs::remove_all(Root);
  }

  void RestoreEncoder() const
  {
    fs::remove(Root / "Lumarelle.exe");
    fs::copy_file(fs::path(VR_STAGE_DIR) / "Lumarelle.exe", Root / "Lumarelle.exe");
  }

  /** A walk through the room that turns all the way round. */
  void RecordPath(int32 Count) const
  {
    Character->ClearCameraPath();
    const FVector Start = Character->GetActorLocation();
    for (int32 Index = 0; Index < Count; ++Index)
    {
      // Runs from 0 to 1 over the path: with Count 5, Index 1 gives 0.25, so an offset of (-100,
      // -75) and a yaw of 90. A single point divides by 1, not 0, and stays at the start of the
      // walk.
      const float Along = float(Index) / float(std::max(Count - 1, 1));
      FCameraPathPoint Point;
      Point.Index = Index;
      Point.Location = Start + FVector(-200.0f + 400.0f * Along, -150.0f + 300.0f * Along, 0.0f);
      Point.Rotation = FRotator(0.0f, 360.0f * Along, 0.0f);
      Point.ControlRotation = Point.Rotation;
      Character->CameraPath.Add(Point);
    }
  }

  /** Runs frames until Done; the largest queue depth seen is kept. */
  bool FramesUntil(const std::function<bool()>& Done)
  {
    const FClock::time_point Start = FClock::now();
    while (!Done())
    {
      // Gives up after half an hour, so an export that hangs ends the bench with an error.
      if (SecondsSince(Start) > 1800.0)
      {
        return false;
      }
      GEngine->Tick(1.0f / 60.0f);
      // Sampled once after each tick, so a shorter peak between two ticks can be missed. The value
      // carries over from one export to the next unless the caller resets it.
      MaxQueued = std::max(MaxQueued, Bar->QueuedFrames.load());
      if (!Bar->bExporting)
      {
        // Waiting for the encoder: the program's frames need not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return true;
  }

  // The end of an export does not tell how it went, so the outcome is read from the status text
  // the user would see.
  bool Succeeded() const
  {
    return ToUtf8(Bar->StatusText->GetText().ToString()) == ToUtf8(FString(ExportVideoText::Success));
  }
};

// Cuts a run of PNG files written back to back into single files by searching for the closing IEND
// chunk. An unfinished picture at the end is dropped, which the caller notices by comparing the
// count with the number of points.
std::vector<std::vector<uint8>> SplitPngStream(const fs::path& Stream)
{
  std::ifstream In(Stream, std::ios::binary);
  const std::vector<uint8> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const uint8 End[] = {'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  std::vector<std::vector<uint8>> Pngs;
  auto At = Bytes.begin();
  while (At != Bytes.end())
  {
    const auto Tail = std::search(At, Bytes.end(), std::begin(End), std::end(End));
    if (Tail == Bytes.end())
    {
      break;
    }
    // The marker is eight bytes long and belongs to the picture; the next one starts right behind
    // it.
    Pngs.emplace_back(At, Tail + 8);
    At = Tail + 8;
  }
  return Pngs;
}

// Times the stages apart on a sample of frames, then runs two full exports over the same recorded
// path: one into a plain reader, which yields the frames for ffmpeg alone, and one into the real
// encoder. Returns 1 at the first failure, leaving the rows finished so far in GRows.
int RunOrdinary(FBench& Bench, int32 Points)
{
  ANewVRCharacter& Character = *Bench.Character;
  FViewport& Viewport = *GEngine->GameViewport->Viewport;
  Bench.Bar->Open(0, 0);
  Bench.RecordPath(Points);

  // Render and read-back, then PNG encoding at the export's level, then pipe writes.
  const int32 Sample = std::min(Points, 30);
  // All sampled frames stay in memory so that encoding is timed without rendering. One takes 1920
  // * 1080 * 4 bytes, about 8.3 MB, so 30 take about 249 MB.
  std::vector<TArray<FColor>> Frames(Sample);
  Character.PlayIndex = 0;
  FClock::time_point Start = FClock::now();
  for (TArray<FColor>& Frame : Frames)
  {
    Character.StepCameraPath();
    Viewport.ReadPixels(Frame);
  }
  Row("1920x1080 render + read-back", Sample, SecondsSince(Start));
  std::vector<TArray<uint8>> Pngs;
  Start = FClock::now();
  for (const TArray<FColor>& Frame : Frames)
  {
    const IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
    Wrapper->SetRaw(Frame.GetData(), Frame.Num() * 4, 1920, 1080, ERGBFormat::BGRA, 8);
    Pngs.push_back(Wrapper->GetCompressed(1));
  }
  const double PngSeconds = SecondsSince(Start);
  size_t PngBytes = 0;
  for (const TArray<uint8>& Png : Pngs)
  {
    PngBytes += size_t(Png.Num());
  }
  Row("1920x1080 PNG encode (zlib level 1)", Sample, PngSeconds,
      std::to_string(PngBytes / Pngs.size() / 1024) + " KiB a frame");
  {
    FPlatformNamedPipe Pipe;
    const FString Name = TEXT("\\\\.\\Pipe\\ExportBench");
    Pipe.Create(Name, true, true);
    Pipe.OpenConnection();
    // The pipe needs a reader on another thread, since writes block once its buffer is full. The
    // FIFO must exist before the thread opens it, hence Create comes first.
    std::thread Reader([Path = ToUtf8(FPlatformNamedPipe::GetFifoPath(Name))] {
      std::ifstream Fifo(Path, std::ios::binary);
      std::vector<char> Buffer(1 << 20);
      // The last block is usually short: read then fails but gcount is above 0, so the loop goes
      // round once more and ends on an empty read.
      while (Fifo.read(Buffer.data(), std::streamsize(Buffer.size())) || Fifo.gcount() > 0)
      {
      }
    });
    // Waits for the reader to connect before the clock starts, so the figure covers writing only.
    while (!Pipe.IsReadyForRW())
    {
      Pipe.UpdateAsyncStatus();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Start = FClock::now();
    for (const TArray<uint8>& Png : Pngs)
    {
      Pipe.WriteBytes(Png.Num(), Png.GetData());
    }
    const double PipeSeconds = SecondsSince(Start);
    // Closing the pipe gives the reader its end of file; joining first would wait forever.
    Pipe.Destroy();
    Reader.join();
    Row("1920x1080 pipe write", Sample, PipeSeconds,
        std::to_string(int(double(PngBytes) / PipeSeconds / 1e6)) + " MB/s");
  }

  // The export's own stream, kept by a stand-in encoder, as the frames ffmpeg alone gets.
  const fs::path Stream = Bench.Root / "stream.bin";
  fs::remove(Bench.Root / "Lumarelle.exe");
  // The script takes the pipe's name from the fourth argument, after the last backslash, and
  // copies the pipe to stream.bin. It then writes a few bytes to the last argument, the output
  // path, so that the export finds a file there.
  std::ofstream(Bench.Root / "Lumarelle.exe")
      << "#!/bin/sh\nname=${4##*\\\\}\ncat \"$XDG_RUNTIME_DIR/vr-pipes/$name\" > '" << Stream.string()
      << "'\nfor a; do out=$a; done\nprintf video > \"$out\"\n";
  fs::permissions(Bench.Root / "Lumarelle.exe", fs::perms::owner_all);
  Start = FClock::now();
  Bench.Bar->OnStartClicked();
  if (!Bench.FramesUntil([&] { return !Bench.Bar->bExportActive; }) || !Bench.Succeeded())
  {
    std::fprintf(stderr, "ExportBench: the export into a plain reader failed\n");
    return 1;
  }
  Row("export into a plain reader (capture, PNG, pipe)", Points, SecondsSince(Start));
  const fs::path Alone = Bench.Root / "alone";
  fs::create_directories(Alone);
  {
    const std::vector<std::vector<uint8>> Stored = SplitPngStream(Stream);
    for (size_t Index = 0; Index < Stored.size(); ++Index)
    {
      char Name[32];
      // Five digits with leading zeros, counted from 0, match the f%05d.png pattern given to
      // ffmpeg below.
      std::snprintf(Name, sizeof(Name), "f%05zu.png", Index);
      std::ofstream(Alone / Name, std::ios::binary).write(reinterpret_cast<const char*>(Stored[Index].data()),
                                                          std::streamsize(Stored[Index].size()));
    }
    // The rows divide by Points, so a lost or extra frame would falsify the comparison.
    if (int32(Stored.size()) != Points)
    {
      std::fprintf(stderr, "ExportBench: the stream held %zu frames, not %d\n", Stored.size(), Points);
      return 1;
    }
  }
  fs::remove(Stream);
  const std::string Options = " -c:v libx264 -profile:v high -level " +
                              ToUtf8(SExportVideoWidget::EncoderLevelFor(1920, 1080)) +
                              " -r 30 -pix_fmt yuv420p -crf 18 -preset slower ";
  Start = FClock::now();
  const std::string Command = "cd '" + Alone.string() + "' && ffmpeg -nostdin -v error -y -framerate 30 -i f%05d.png" +
                              Options + "alone.mp4";
  if (std::system(Command.c_str()) != 0)
  {
    std::fprintf(stderr, "ExportBench: ffmpeg alone failed\n");
    return 1;
  }
  const double AloneSeconds = SecondsSince(Start);
  Row("ffmpeg alone on the PNG files", Points, AloneSeconds);
  fs::remove_all(Alone);

  Bench.RestoreEncoder();
  for (const fs::directory_entry& Item : fs::directory_iterator(Bench.Videos))
  {
    fs::remove_all(Item.path());
  }
  // The export into the plain reader has already raised the depth, which must not count for this
  // one.
  Bench.MaxQueued = 0;
  Start = FClock::now();
  Bench.Bar->OnStartClicked();
  if (!Bench.FramesUntil([&] { return !Bench.Bar->bExportActive; }) || !Bench.Succeeded())
  {
    std::fprintf(stderr, "ExportBench: the export failed\n");
    return 1;
  }
  const double ExportSeconds = SecondsSince(Start);
  char Note[96];
  // The ratio nears 1 as the export adds less to the encoder's own time: 40 s alone against 50 s
  // for the export prints 0.80.
  std::snprintf(Note, sizeof(Note), "%.2f of ffmpeg alone; largest queue %d frames", AloneSeconds / ExportSeconds,
                Bench.MaxQueued);
  Row("export, save click to encoder exit", Points, ExportSeconds, Note);
  return 0;
}

// Times the JPEG write by itself first, because the capture mixes it with rendering and the render
// time is found by subtraction. The export is then timed in two parts, capture and encoding.
int RunPanorama(FBench& Bench, int32 Points)
{
  // The JPEG write alone, on a picture of the room at the frames' size.
  TArray<FColor> View;
  GEngine->GameViewport->Viewport->ReadPixels(View);
  TArray<FColor> Big;
  Big.SetNum(4096 * 2048);
  for (int32 Y = 0; Y < 2048; ++Y)
  {
    for (int32 X = 0; X < 4096; ++X)
    {
      // Nearest-pixel scaling in whole numbers, which stays inside the source: Y 2047 reads row
      // 1079 and X 4095 reads column 1919.
      Big[Y * 4096 + X] = View[(Y * 1080 / 2048) * 1920 + X * 1920 / 4096];
    }
  }
  const int32 Writes = 5;
  FClock::time_point Start = FClock::now();
  for (int32 Index = 0; Index < Writes; ++Index)
  {
    const IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::JPEG);
    Wrapper->SetRaw(Big.GetData(), Big.Num() * 4, 4096, 2048, ERGBFormat::BGRA, 8);
    FFileHelper::SaveArrayToFile(Wrapper->GetCompressed(), *FromUtf8((Bench.Root / "jpeg.jpeg").string()));
  }
  const double JpegSeconds = SecondsSince(Start);
  Row("4096x2048 JPEG encode + write", Writes, JpegSeconds);

  for (const fs::directory_entry& Item : fs::directory_iterator(Bench.Videos))
  {
    fs::remove_all(Item.path());
  }
  Bench.Bar->Open(1, 2);
  Bench.RecordPath(Points);
  Start = FClock::now();
  Bench.Bar->OnStartClicked();
  // bExporting falls when the capture ends, while bExportActive lasts until the encoder is done;
  // waiting on one after the other splits the export into its two rows.
  if (!Bench.FramesUntil([&] { return !Bench.Bar->bExporting; }))
  {
    std::fprintf(stderr, "ExportBench: the panoramic capture did not end\n");
    return 1;
  }
  const double CaptureSeconds = SecondsSince(Start);
  // An estimate: a capture of 20 s for 10 points, with 5 JPEG writes in 1 s, leaves 20 - 0.2 * 10
  // = 18 s, or 1800 ms a frame.
  const double Render = CaptureSeconds - JpegSeconds / Writes * Points;
  Row("4096x2048 panoramic capture (render + JPEG write)", Points, CaptureSeconds,
      "render alone about " + std::to_string(int(Render / Points * 1000.0)) + " ms a frame");
  Start = FClock::now();
  if (!Bench.FramesUntil([&] { return !Bench.Bar->bExportActive; }) || !Bench.Succeeded())
  {
    std::fprintf(stderr, "ExportBench: the panoramic export failed\n");
    return 1;
  }
  Row("4096x2048 encoder on the frame files", Points, SecondsSince(Start));
  return 0;
}
}  // namespace

int main(int argc, char** argv)
{
  // The first argument sets the ordinary path's length, the second the panorama's. Text that is
  // not a number reads as 0 and is raised to 1, so no stage runs on an empty path.
  const int32 Points = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  const int32 PanoramaPoints = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  FBench Bench;
  if (!Bench.Start())
  {
    return 1;
  }
  int Result = RunOrdinary(Bench, Points);
  if (Result == 0)
  {
    Result = RunPanorama(Bench, PanoramaPoints);
  }
  // Printed after a failed stage too, with the rows finished before it; the exit code tells the
  // failure.
  std::printf("%-52s %7s %9s %9s  %s\n", "stage", "frames", "s", "frames/s", "");
  for (const FRow& Line : GRows)
  {
    // The tiny lower bound prevents a division by zero for a stage too short to measure.
    std::printf("%-52s %7d %9.2f %9.2f  %s\n", Line.Stage.c_str(), Line.Frames, Line.Seconds,
                Line.Frames / std::max(Line.Seconds, 1e-9), Line.Note.c_str());
  }
  Bench.Stop();
  return Result;
}
