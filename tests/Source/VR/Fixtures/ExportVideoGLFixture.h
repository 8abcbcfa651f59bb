// The video export's GL fixture: the program on the demo room with the off-screen renderer at a
// small picture size, the staged encoder launcher over the system's ffmpeg, the real FIFO and the
// driver clicking the bar. Videos are read back with ffprobe and ffmpeg.
#pragma once

#include "Async/TaskGraph.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Fixtures/GameContentFixture.h"
#include "HAL/PlatformProcess.h"
#include "HttpModule.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "NewVRCharacter.h"
#include "RendererViewport.h"
#include "SARToolTipButton.h"
#include "SDialogWidget.h"
#include "SExportVideoWidget.h"
#include "SHUDWidget.h"
#include "GameStatics.h"
#include "SlateTestDriver.h"
#include "Templates/UniquePtr.h"
#include "VRPlayerController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

/** The dialog's text once a video is made. */
inline const char* const Success = "生成视频成功！";

/** The export's progress lines, each with whether it was written on the game thread. */
class FProgressLog : public FOutputDevice
{
public:
  FProgressLog() { GLog->AddOutputDevice(this); }
  ~FProgressLog() override { GLog->RemoveOutputDevice(this); }
  void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
  {
    const std::string Line = ToUtf8(FString(V));
    const std::string Prefix = "Export progress ";
    if (Line.rfind(Prefix, 0) == 0)
    {
      std::lock_guard<std::mutex> Lock(Mutex);
      Texts.push_back(Line.substr(Prefix.size()));
      bAllOnGameThread = bAllOnGameThread && IsInGameThread();
    }
  }
  std::mutex Mutex;
  std::vector<std::string> Texts;
  bool bAllOnGameThread = true;
};

inline std::vector<std::string> Percents(const std::vector<int>& Values)
{
  std::vector<std::string> Texts;
  for (const int Value : Values)
  {
    Texts.push_back(std::to_string(Value) + "%");
  }
  return Texts;
}

inline std::string RunCommand(const std::string& Command)
{
  std::string Output;
  if (FILE* Pipe = popen(Command.c_str(), "r"))
  {
    char Buffer[256];
    while (fgets(Buffer, sizeof(Buffer), Pipe))
    {
      Output += Buffer;
    }
    pclose(Pipe);
  }
  return Output;
}

/** The game staged as the program is: <root>/App/VR/Content/ with the encoder launcher
 *  <root>/Lumarelle.exe three levels above the content folder. */
class FExportVideoGLTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Root = fs::temp_directory_path() / ("vr video " + std::to_string(getpid()));
    fs::remove_all(Root);
    Content = Root / "App" / "VR" / "Content";
    fs::create_directories(Content.parent_path());
    fs::copy(VR_DEMO_CONTENT, Content, fs::copy_options::recursive);
    fs::copy_file(fs::path(VR_STAGE_DIR) / "Lumarelle.exe", Root / "Lumarelle.exe");
    Videos = Root / "video folder";
    fs::create_directories(Videos);
    FPaths::SetGameContentDir(FromUtf8(Content.string() + "/"));
    FPlatformProcess::SetHeadless(true);
    // Pipe names are time stamps: test processes running side by side keep their FIFOs apart.
    fs::create_directories(Root / "run");
    setenv("XDG_RUNTIME_DIR", (Root / "run").c_str(), 1);
  }

  void TearDown() override
  {
    DestroyTestEngine();
    Driver.Reset();
    FHttpModule::Get().ShutdownModule();
    fs::remove_all(Root);
  }

  void StartGame(const std::string& ExportFolder, FIntPoint Size = FIntPoint(320, 180))
  {
    Width = Size.X;
    Height = Size.Y;
    std::ofstream(Content / "Config" / "vr_setting.data")
        << R"({"HideHelp": true, "ExportVideo_Path": ")" << ExportFolder
        << R"(", "Screenshot_Width": 320, "Screenshot_Height": 180, "Rendering_Value": 100, "LightAO_Value": 2, "OpenLevelName": "Map_Room"})";

    FModuleManager::Get().LoadModule(FName(TEXT("Renderer")));
    Driver = MakeUnique<FSlateTestDriver>(FVector2D(1920.0f, 1080.0f));
    GEngine = NewObject<UEngine>();
    GEngine->GameViewport = NewObject<UGameViewportClient>(GEngine, TEXT("GameViewport"));
    FString Error;
    ASSERT_NE(InstallRendererViewport(GEngine->GameViewport, false, &Error), nullptr) << ToUtf8(Error);
    ASSERT_TRUE(GEngine->Start(1920, 1080));
    // The HUD keeps its full-size window; only the drawn (and read back) picture is small.
    GEngine->GameViewport->Viewport->SetSizeXY(FIntPoint(Width, Height));
    Frames(2);
    Controller = Cast<AVRPlayerController>(GEngine->GetGameWorld()->GetFirstPlayerController());
    ASSERT_NE(Controller, nullptr);
    ASSERT_TRUE(Controller->HUDWidget.IsValid());
    Bar = Controller->HUDWidget->ExportVideoWidget;
    Character = Controller->VRCharacter;
    ASSERT_TRUE(Bar.IsValid());
    ASSERT_NE(Character, nullptr);
    Bar->Open(0, 0);
    Driver->Tick();
  }

  /** A path of Count points walking sideways and turning, so that every frame differs. */
  void RecordPath(int32 Count) const
  {
    Character->ClearCameraPath();
    const FVector Start = Character->GetActorLocation();
    for (int32 Index = 0; Index < Count; ++Index)
    {
      FCameraPathPoint Point;
      Point.Index = Index;
      Point.Location = Start + FVector(0.0f, 15.0f * Index, 0.0f);
      Point.Rotation = FRotator(0.0f, 6.0f * Index, 0.0f);
      Point.ControlRotation = Point.Rotation;
      Character->CameraPath.Add(Point);
    }
  }

  void Frames(int32 Count) const
  {
    for (int32 Index = 0; Index < Count; ++Index)
    {
      GEngine->Tick(1.0f / 30.0f);
    }
  }

  bool FramesUntil(const std::function<bool()>& Done) const
  {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!Done())
    {
      if (std::chrono::steady_clock::now() > Deadline)
      {
        return false;
      }
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::string Status() const { return ToUtf8(Bar->StatusText->GetText().ToString()); }

  std::vector<fs::path> VideosMade() const
  {
    std::vector<fs::path> Found;
    for (const fs::directory_entry& Item : fs::directory_iterator(Videos))
    {
      Found.push_back(Item.path());
    }
    return Found;
  }

  std::string Probe(const fs::path& Video) const
  {
    return RunCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
               "stream=nb_read_frames,r_frame_rate,width,height,profile,level -of default=noprint_wrappers=1 '" +
               Video.string() + "'");
  }

  /** Every frame of Video as B, G, R, A bytes, decoded by ffmpeg. */
  std::vector<std::vector<uint8>> DecodeFrames(const fs::path& Video) const
  {
    const fs::path Raw = Root / "frames.raw";
    RunCommand("ffmpeg -v error -y -i '" + Video.string() + "' -f rawvideo -pix_fmt bgra '" + Raw.string() + "'");
    std::ifstream In(Raw, std::ios::binary);
    const std::vector<uint8> All((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    fs::remove(Raw);
    const size_t FrameBytes = size_t(Width) * Height * 4;
    std::vector<std::vector<uint8>> Found;
    for (size_t At = 0; At + FrameBytes <= All.size(); At += FrameBytes)
    {
      Found.emplace_back(All.begin() + At, All.begin() + At + FrameBytes);
    }
    return Found;
  }

  /** What the viewport shows now, read back as B, G, R, A bytes. */
  std::vector<uint8> ReadView() const
  {
    TArray<FColor> Pixels;
    GEngine->GameViewport->Viewport->ReadPixels(Pixels);
    const uint8* Bytes = reinterpret_cast<const uint8*>(Pixels.GetData());
    return std::vector<uint8>(Bytes, Bytes + Pixels.Num() * 4);
  }

  /** The peak signal-to-noise ratio of the B, G, R channels of two pictures, in dB. */
  static double Psnr(const std::vector<uint8>& A, const std::vector<uint8>& B)
  {
    if (A.size() != B.size() || A.empty())
    {
      return 0.0;
    }
    double Sum = 0.0;
    size_t Count = 0;
    for (size_t Index = 0; Index < A.size(); ++Index)
    {
      if (Index % 4 != 3)
      {
        const double Diff = double(A[Index]) - double(B[Index]);
        Sum += Diff * Diff;
        ++Count;
      }
    }
    return Sum == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (Sum / double(Count)));
  }

  /** Replaces the staged launcher by a shell script with Body. */
  void StageEncoderScript(const std::string& Body) const
  {
    fs::remove(Root / "Lumarelle.exe");
    std::ofstream(Root / "Lumarelle.exe") << "#!/bin/sh\n" << Body << "\n";
    fs::permissions(Root / "Lumarelle.exe", fs::perms::owner_all);
  }

  void RestoreEncoder() const
  {
    fs::remove(Root / "Lumarelle.exe");
    fs::copy_file(fs::path(VR_STAGE_DIR) / "Lumarelle.exe", Root / "Lumarelle.exe");
  }

  /** The FIFOs of this test's runtime folder. */
  size_t PipesLeft() const
  {
    const fs::path Folder = Root / "run" / "vr-pipes";
    return fs::exists(Folder) ? size_t(std::distance(fs::directory_iterator(Folder), fs::directory_iterator())) : 0u;
  }

  int32 Width = 320;
  int32 Height = 180;
  fs::path Root;
  fs::path Content;
  fs::path Videos;
  TUniquePtr<FSlateTestDriver> Driver;
  AVRPlayerController* Controller = nullptr;
  ANewVRCharacter* Character = nullptr;
  TSharedPtr<SExportVideoWidget> Bar;
};

