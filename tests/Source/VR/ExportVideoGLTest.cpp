// The ordinary video export end to end: the program on the demo room with the off-screen renderer
// at a small window size, the staged encoder launcher over the system's ffmpeg, the real FIFO, and
// the driver clicking the bar's save button. The videos are checked with ffprobe.
#include "Fixtures/ExportVideoGLFixture.h"
#include "IImageWrapperModule.h"
#include "Async/TaskGraph.h"

#include <algorithm>
#include <mutex>

namespace
{
// Runs whole exports through the user interface: a test starts the program, records a camera path,
// clicks save and pumps frames until bExportActive clears. Only then are the status text, the
// files in the folder and the decoded pictures compared with the path. Other tests break the
// setup, stop or close the program half way, or put a shell script in the encoder's place. The
// environment is registered during static initialisation so that its set-up precedes the first
// test, and googletest owns it from then on.
[[maybe_unused]] ::testing::Environment* const GDemoEnvironment =
    ::testing::AddGlobalTestEnvironment(new FDemoObjectSystemEnvironment());


TEST_F(FExportVideoGLTest, SaveMakesOneFramePerPointAtThirtyAndASecondExportStartsAtPointZero)
{
  StartGame(Videos.string());
  const int32 Count = 12;
  RecordPath(Count);
  Character->PlayIndex = 5;  // a playback left half way: the export still starts at point 0
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Visible);
  // A second click while the export runs starts nothing.
  const int32 Generation = Bar->ExportGeneration;
  Bar->OnStartClicked();
  EXPECT_EQ(Bar->ExportGeneration.load(), Generation);
  // The click only starts the export; the frames pumped here carry it to its end.
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
  EXPECT_EQ(Bar->OpenButton->GetVisibility(), EVisibility::Visible);
  EXPECT_FALSE(GEngine->bUseFixedFrameRate);
  ASSERT_EQ(VideosMade().size(), 1u);
  const std::string Info = Probe(VideosMade()[0]);
  EXPECT_NE(Info.find("width=320"), std::string::npos) << Info;
  EXPECT_NE(Info.find("height=180"), std::string::npos) << Info;
  EXPECT_NE(Info.find("r_frame_rate=30/1"), std::string::npos) << Info;
  // ffprobe counts the frames it reads here, so a dropped or doubled frame changes the number.
  EXPECT_NE(Info.find("nb_read_frames=" + std::to_string(Count)), std::string::npos) << Info;
  EXPECT_NE(Info.find("profile=High"), std::string::npos) << Info;
  // ffprobe prints the level as an integer, 42 for 4.2.
  EXPECT_NE(Info.find("level=42"), std::string::npos) << Info;
  // Nothing but the video in the export folder: the encoder ran from its install location.
  EXPECT_FALSE(fs::exists(Videos / "Lumarelle.exe"));

  // Again at once: a new name (the same second gets a suffix), again from point 0.
  ASSERT_TRUE(Driver->Click(*Bar->OpenButton));
  EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);
  // Five differs from the first export's 12, so the count tells the two videos apart without
  // relying on the order in which they are listed.
  const int32 Second = 5;
  RecordPath(Second);
  Driver->Tick();
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  EXPECT_EQ(Bar->ExportGeneration.load(), Generation + 1);
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
  ASSERT_EQ(VideosMade().size(), 2u);
  int32 Matched = 0;
  for (const fs::path& Video : VideosMade())
  {
    Matched += Probe(Video).find("nb_read_frames=" + std::to_string(Second)) != std::string::npos;
  }
  EXPECT_EQ(Matched, 1);
}

TEST_F(FExportVideoGLTest, AnUnusableFolderOrEncoderIsReportedAndNeverShownAsSuccess)
{
  struct FCase
  {
    const char* Name;
    std::string Folder;
    // Runs after the program has started and before the click, so it damages an installation that
    // is already staged.
    std::function<void()> Break;
  };
  const char* const Path = std::getenv("PATH");
  // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
  const std::string SavedPath = Path ? Path : "";
  const std::vector<FCase> Cases = {
      {"empty folder setting", "", [] {}},
      {"missing folder", (Root / "no such folder").string(), [] {}},
      {"a file as folder", (Root / "App" / "VR" / "Content" / "Config" / "vr_setting.data").string(), [] {}},
      {"launcher missing", Videos.string(), [this] { fs::remove(Root / "Lumarelle.exe"); }},
      {"launcher not executable", Videos.string(),
       [this] { fs::permissions(Root / "Lumarelle.exe", fs::perms::owner_read); }},
      {"ffmpeg not found", Videos.string(), [this] { setenv("PATH", (Root / "run").c_str(), 1); }},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    // googletest sets the fixture up once per test, so the loop renews it by hand for each case.
    // The first call undoes googletest's own set-up, and the last SetUp is matched by googletest's
    // final TearDown.
    TearDown();
    SetUp();
    StartGame(Case.Folder);
    RecordPath(3);
    Case.Break();
    ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
    const bool bEnded = FramesUntil([this] { return !Bar->bExportActive; });
    // PATH is restored before the assertion, since a failed one returns at once and would leave
    // later tests without the system's tools.
    setenv("PATH", SavedPath.c_str(), 1);
    ASSERT_TRUE(bEnded) << Status();
    EXPECT_FALSE(Bar->bExporting);
    EXPECT_NE(Status(), Success);
    // The progress text must not stay behind either, or the user would go on waiting for an export
    // that has ended.
    EXPECT_NE(Status(), "正在生成视频，请勿关闭软件！");
    EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Visible);
    EXPECT_TRUE(VideosMade().empty());
    EXPECT_FALSE(fs::exists("/Lumarelle.exe"));
    // The dialog's stop button closes it.
    EXPECT_TRUE(Driver->Click(*Bar->StopButton));
    EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);
  }
}

TEST_F(FExportVideoGLTest, StopMidCaptureLeavesAShorterVideoNoEncoderAndTheNextExportWorks)
{
  StartGame(Videos.string());
  // With 200 points, a stop around frame 10 falls well inside the capture.
  RecordPath(200);
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return Bar->FrameIndex.load() >= 10; }));
  ASSERT_TRUE(Driver->Click(*Bar->StopButton));
  EXPECT_FALSE(GEngine->bUseFixedFrameRate);
  EXPECT_EQ(Controller->HUDWidget->DialogWidget->GetVisibility(), EVisibility::Hidden);
  // Stopping has two stages: the dialog and the fixed frame rate change with the click, while the
  // export stays active until later frames see it finish.
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; }));
  EXPECT_NE(Status(), Success);
  EXPECT_FALSE(GExportVideoPipe.IsCreated());
  // A stopped export may leave a video or none, so the loop accepts an empty folder and only
  // rejects a full-length file.
  for (const fs::path& Video : VideosMade())
  {
    const std::string Info = Probe(Video);
    EXPECT_EQ(Info.find("nb_read_frames=200"), std::string::npos) << Info;
  }
  RecordPath(4);
  Driver->Tick();
  const int32 Generation = Bar->ExportGeneration;
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  EXPECT_EQ(Bar->ExportGeneration.load(), Generation + 1);
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
}
}  // namespace

namespace
{
TEST_F(FExportVideoGLTest, ClosingTheProgramMidExportEndsTheWorkerTheEncoderAndThePipe)
{
  StartGame(Videos.string());
  RecordPath(200);
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return Bar->FrameIndex.load() >= 5; }));
  // The handle is copied now because the bar is gone by the time the process is checked again.
  FProcHandle Encoder = Bar->EncoderProcess;
  ASSERT_TRUE(FPlatformProcess::IsProcRunning(Encoder));
  // The test's own pointer is released before the shutdown so that it does not keep the bar alive
  // past the engine.
  Bar.Reset();
  GEngine->Shutdown();
  DestroyObject(GEngine);
  // Cleared so that code running later, such as the tear-down, does not meet a dangling pointer.
  GEngine = nullptr;
  Driver.Reset();
  EXPECT_FALSE(FPlatformProcess::IsProcRunning(Encoder));
  EXPECT_FALSE(GExportVideoPipe.IsCreated());
  EXPECT_TRUE(VideosMade().empty());
}
}  // namespace

namespace
{
TEST_F(FExportVideoGLTest, FullHdVideoHasOneFramePerPointAndItsFirstFrameIsPointZero)
{
  StartGame(Videos.string(), FIntPoint(1920, 1080));
  const int32 Count = 6;
  RecordPath(Count);
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  ASSERT_EQ(Status(), Success);
  ASSERT_EQ(VideosMade().size(), 1u);
  const std::string Info = Probe(VideosMade()[0]);
  for (const std::string& Expected : {std::string("width=1920"), std::string("height=1080"), std::string("r_frame_rate=30/1"),
                                      "nb_read_frames=" + std::to_string(Count), std::string("profile=High"),
                                      std::string("level=42")})
  {
    EXPECT_NE(Info.find(Expected), std::string::npos) << Expected << "\n" << Info;
  }
  const std::string Duration =
      RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 '" +
                 VideosMade()[0].string() + "'");
  // Six frames at 30 per second last 0.2 s. The tolerance is far below one frame's 0.033 s, so a
  // single extra or lost frame fails.
  EXPECT_NEAR(std::atof(Duration.c_str()), Count / 30.0, 0.001) << Duration;

  const std::vector<std::vector<uint8>> Decoded = DecodeFrames(VideosMade()[0]);
  ASSERT_EQ(Decoded.size(), size_t(Count));
  // The first and last pictures must differ clearly, or the comparison with point 0 below could
  // pass for a frame from elsewhere on the path.
  EXPECT_LT(Psnr(Decoded.front(), Decoded.back()), 25.0);  // the camera moved
  // Rewinding and stepping once puts the camera at point 0, so the view read next is what the
  // first video frame should show.
  Character->PlayIndex = 0;
  ASSERT_TRUE(Character->StepCameraPath());
  // The bound leaves room for the loss of H.264 and of the halved colour resolution of yuv420p.
  EXPECT_GT(Psnr(Decoded.front(), ReadView()), 35.0);
}

TEST_F(FExportVideoGLTest, ThePipeCarriesOneCompletePngPerPointInOrderAndProgressStaysOnTheGameThread)
{
  // A stand-in encoder that keeps the stream as it comes and writes a small video file.
  StartGame(Videos.string());
  const fs::path Stream = Root / "stream.bin";
  // The fourth argument is the pipe, after -framerate, 30 and -i, and the expansion strips
  // everything up to its last backslash to get the FIFO's name. cat returns when the writing side
  // closes. The loop then leaves the last argument, the output file, in out.
  StageEncoderScript("name=${4##*\\\\}\ncat \"$XDG_RUNTIME_DIR/vr-pipes/$name\" > '" + Stream.string() +
                     "'\nfor a; do out=$a; done\nprintf video > \"$out\"");
  const int32 Count = 7;
  RecordPath(Count);
  FProgressLog Log;
  ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
  ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
  EXPECT_EQ(Status(), Success);
  // Percentages are cut down to whole numbers: 4 of 7 is 57.1 and gives 57. The last frame starts
  // at 6 of 7, so 85 is the final text and 100 does not appear.
  EXPECT_EQ(Log.Texts, Percents({0, 14, 28, 42, 57, 71, 85}));
  EXPECT_TRUE(Log.bAllOnGameThread);

  std::ifstream In(Stream, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const std::vector<uint8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const std::vector<uint8> End = {'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  std::vector<std::vector<uint8>> Pngs;
  size_t At = 0;
  // The images follow one another without lengths or separators, so each must begin exactly where
  // the previous one ended. Stray bytes fail the signature check, and a cut-off image fails the
  // search for its end.
  while (At < Bytes.size())
  {
    ASSERT_TRUE(std::equal(Signature.begin(), Signature.end(), Bytes.begin() + At)) << "at byte " << At;
    const auto Tail = std::search(Bytes.begin() + At, Bytes.end(), End.begin(), End.end());
    ASSERT_NE(Tail, Bytes.end());
    const size_t Next = size_t(Tail - Bytes.begin()) + End.size();
    Pngs.emplace_back(Bytes.begin() + At, Bytes.begin() + Next);
    At = Next;
  }
  ASSERT_EQ(Pngs.size(), size_t(Count));
  // From here each step of the camera path advances one point, in pace with the index of the
  // decoded images.
  Character->PlayIndex = 0;
  for (int32 Index = 0; Index < Count; ++Index)
  {
    SCOPED_TRACE(Index);
    const IImageWrapperPtr Wrapper = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
    ASSERT_TRUE(Wrapper->SetCompressed(Pngs[Index].data(), int32(Pngs[Index].size())));
    const TArray<uint8>* Raw = nullptr;
    ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw));
    const std::vector<uint8> Frame(Raw->GetData(), Raw->GetData() + Raw->Num());
    ASSERT_TRUE(Character->StepCameraPath());
    std::vector<uint8> View = ReadView();
    // PNG is lossless, so an exact match is demanded here, unlike with the encoded video.
    EXPECT_EQ(Psnr(Frame, View), 99.0);  // exactly point Index, B and R in place
    // Swaps blue and red in the four-byte BGRA pixels, to prove that the match above would have
    // failed with the channels exchanged.
    for (size_t Pixel = 0; Pixel < View.size(); Pixel += 4)
    {
      std::swap(View[Pixel], View[Pixel + 2]);
    }
    EXPECT_LT(Psnr(Frame, View), 60.0);  // the room's colours tell B from R
  }
}

TEST_F(FExportVideoGLTest, StopWithAHungEncoderEndsItAndTheNextExportSucceeds)
{
  struct FCase
  {
    const char* Name;
    std::string Script;
    // Tells whether the script lets the worker begin a write that cannot finish, which decides how
    // long the test waits before it stops.
    bool bBlocksTheWorker;
  };
  const std::vector<FCase> Cases = {
      {"never opens the pipe", "exec sleep 600", false},
      {"opens the pipe and stops reading", "name=${4##*\\\\}\nexec 3< \"$XDG_RUNTIME_DIR/vr-pipes/$name\"\nexec sleep 600",
       true},
  };
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    StartGame(Videos.string());
    StageEncoderScript(Case.Script);
    RecordPath(40);
    ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
    // Stopped once the capture waits: for the pipe, or for a worker blocked in its write.
    Frames(20);
    if (Case.bBlocksTheWorker)
    {
      // Four queued frames show that the worker has ceased to take them.
      ASSERT_TRUE(FramesUntil([this] { return Bar->QueuedFrames.load() >= 4; }));
    }
    FProcHandle Encoder = Bar->EncoderProcess;
    // The encoder must still be alive here, or finding it gone afterwards would say nothing about
    // the stop.
    ASSERT_TRUE(FPlatformProcess::IsProcRunning(Encoder));
    ASSERT_TRUE(Driver->Click(*Bar->StopButton));
    EXPECT_FALSE(GEngine->bUseFixedFrameRate);
    ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; }));
    EXPECT_FALSE(FPlatformProcess::IsProcRunning(Encoder));
    EXPECT_EQ(PipesLeft(), 0u);
    EXPECT_TRUE(VideosMade().empty());
    EXPECT_NE(Status(), Success);

    RestoreEncoder();
    RecordPath(3);
    Driver->Tick();
    ASSERT_TRUE(Driver->Click(*Bar->SaveButton));
    ASSERT_TRUE(FramesUntil([this] { return !Bar->bExportActive; })) << Status();
    EXPECT_EQ(Status(), Success);
    // Exactly one video, because the hung run left none in this freshly prepared folder.
    EXPECT_EQ(VideosMade().size(), 1u);
  }
}
}  // namespace
