// The interface's cost against the world's, on the real renderer (llvmpipe), at 1920x1080: the
// world frame alone (a scene of a few hundred boxes on a floor), the same frame with a HUD-sized
// element list painted over it (boxes, images and Chinese text runs), and the ratio of what the
// interface adds to the world's time. Text layout is measured cold and cached.
#include "Renderer.h"
#include "SlateFontService.h"

#include "Containers/StringConv.h"
#include "IImageWrapperModule.h"
#include "Misc/Paths.h"
#include "Rendering/DrawElements.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace
{
// The HUD's positions are literal numbers chosen for this size: its furthest edges are x = 1860
// (the right panels) and y = 1062 (the tool bar). A smaller size would push elements outside the
// clip rectangle.
constexpr int32 Width = 1920;
constexpr int32 Height = 1080;

// Created on the first call and shared by every frame benchmark, so uploads made by one are there
// for the next. Without a renderer the process ends with status 1, so callers need no null check.
FRenderer& Renderer()
{
  static TUniquePtr<FRenderer> Instance = FRenderer::Create();
  if (!Instance)
  {
    std::fprintf(stderr, "InterfaceBench: no renderer\n");
    std::exit(1);
  }
  return *Instance;
}

// One instance for the whole process: what the HUD benchmarks or a warm-up pass have shaped stays
// available to later callers. MeasureLabelsCached depends on this.
FSlateFontService& Fonts()
{
  static FSlateFontService Instance;
  return Instance;
}

// A cube of edge 1 centred on the origin, so that a transform's scale is the box's size. Each face
// has its own four vertices because the normals differ across an edge: 24 vertices and 36 indices
// in all.
TSharedPtr<const FRenderMesh> Box()
{
  static TSharedPtr<const FRenderMesh> Mesh = [] {
    TSharedRef<FRenderMesh> Made = MakeShared<FRenderMesh>();
    const FVector Normals[6] = {FVector(1, 0, 0), FVector(-1, 0, 0), FVector(0, 1, 0), FVector(0, -1, 0), FVector(0, 0, 1), FVector(0, 0, -1)};
    for (const FVector& N : Normals)
    {
      // U and V span the face. For the two Z normals (-N.Y, N.X, 0) would be the zero vector, so
      // the Y axis is taken instead. For N = (1, 0, 0), U is (0, 1, 0), V is (0, 0, 1), and the
      // first corner lands at (0.5, -0.5, -0.5).
      const FVector U = FMath::Abs(N.Z) > 0.5f ? FVector(0, 1, 0) : FVector(-N.Y, N.X, 0);
      const FVector V = N ^ U;
      // Must be read before the face's corners are added: it is the index of the first of them.
      const uint32 Base = static_cast<uint32>(Made->Positions.Num());
      const float Corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& C : Corners)
      {
        Made->Positions.Add(N * 0.5f + U * (0.5f * C[0]) + V * (0.5f * C[1]));
        Made->Normals.Add(N);
        // Maps corners from -1..1 to 0..1 with the vertical axis flipped: corner (-1, -1) gets (0,
        // 1) and corner (1, 1) gets (1, 0).
        Made->UVs.Add(FVector2D(0.5f + 0.5f * C[0], 0.5f - 0.5f * C[1]));
      }
      // Two triangles that share the diagonal from corner 0 to corner 2.
      Made->Indices.Append({Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
    }
    return TSharedPtr<const FRenderMesh>(Made);
  }();
  return Mesh;
}

// Built once and then only read, so each frame draws the same 301 boxes: the floor and 20 x 15
// blocks.
const FRenderScene& Scene()
{
  static FRenderScene Made = [] {
    FRenderScene Result;
    Result.SkyColor = FLinearColor(0.3f, 0.4f, 0.7f);
    Result.Sun.Direction = FVector(1, 0.3f, -0.6f);
    Result.Sun.Intensity = 1.0f;
    // All draws share the one mesh from Box() and differ in transform and colour alone; each adds
    // its own mesh draw with a single material.
    auto Place = [&Result](const FVector& Location, const FVector& Size, const FLinearColor& Color) {
      FRenderMeshDraw Draw;
      Draw.Mesh = Box();
      Draw.Transform = FTransform(FRotator::ZeroRotator, Location, Size);
      FRenderMaterial Material;
      Material.BaseColor = Color;
      Draw.Materials.Add(Material);
      Result.Meshes.Add(Draw);
    };
    // Centred at -50 and 100 thick, so the floor's upper side is at height 0.
    Place(FVector(0, 0, -50), FVector(8000, 8000, 100), FLinearColor(0.5f, 0.5f, 0.5f));
    for (int32 Row = 0; Row < 20; ++Row)
    {
      for (int32 Column = 0; Column < 15; ++Column)
      {
        // Blocks run from x = 300 to 3150 and y = -1100 to 1000, with heights cycling through 120,
        // 130, 140, 150 and 160. Red ends at 0.76 and green at 0.23, so the colours stay within
        // 0..1.
        Place(FVector(300 + Row * 150, -1100 + Column * 150, 60), FVector(80, 80, 120 + 10 * (Row % 5)),
              FLinearColor(0.2f + 0.04f * Column, 0.8f - 0.03f * Row, 0.4f));
      }
    }
    return Result;
  }();
  return Made;
}

// Looks along +X over the blocks, tilted down by 10 degrees. The view size has to match the size
// passed to DrawInterface, as both paint the same picture.
FRenderCamera Camera()
{
  FRenderCamera View;
  View.Location = FVector(0, 0, 170);
  View.Rotation = FRotator(-10, 0, 0);
  View.FOV = 90.0f;
  View.ViewSize = FIntPoint(Width, Height);
  return View;
}

// A content folder with the HUD's images.
const std::filesystem::path& ContentDir()
{
  // The process id in the name keeps runs that overlap in separate folders. The initialiser runs
  // once, so the files are written and the content folder is set on the first call only.
  static std::filesystem::path Dir = [] {
    std::filesystem::path Made = std::filesystem::temp_directory_path() / ("vr-interface-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Made / "Images");
    for (int32 Index = 0; Index < 8; ++Index)
    {
      TArray<uint8> Raw;
      for (int32 Pixel = 0; Pixel < 64 * 64; ++Pixel)
      {
        // One RGBA pixel: red tells the icons apart (0 to 210 for the eight of them), green rises
        // from 0 to 252 across each row, and alpha is opaque.
        Raw.Append({static_cast<uint8>(30 * Index), static_cast<uint8>(Pixel % 64 * 4), 200, 255});
      }
      IImageWrapperPtr Png = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
      Png->SetRaw(Raw.GetData(), Raw.Num(), 64, 64, ERGBFormat::RGBA, 8);
      const TArray<uint8>& Bytes = Png->GetCompressed();
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before anything can load it.
      std::ofstream(Made / "Images" / ("Icon" + std::to_string(Index) + ".png"), std::ios::binary)
          .write(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
    }
    FPaths::SetGameContentDir(FromUtf8(Made.string() + "/"));
    return Made;
  }();
  return Dir;
}

// CPU time of the whole process (the rasteriser's threads too), in milliseconds.
double ProcessCpuMs()
{
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  // 2 s and 500,000,000 ns give 2000 + 500 = 2500 ms.
  return Now.tv_sec * 1e3 + Now.tv_nsec / 1e6;
}

// Counts the process's CPU time per iteration of State's loop into its "cpu_ms" counter.
struct FCpuCounter
{
  // Declare it after the warm-up and right before the loop: the clock starts at construction, and
  // the destructor writes the counter when the benchmark function returns. The lower bound of 1
  // avoids a division by zero when no iteration ran.
  benchmark::State& State;
  double Start = ProcessCpuMs();
  ~FCpuCounter() { State.counters["cpu_ms"] = (ProcessCpuMs() - Start) / static_cast<double>(std::max<int64_t>(State.iterations(), 1)); }
};

// MakeHud picks labels modulo 16, so this array must keep at least 16 entries. They are UTF-8
// bytes and go through FromUtf8 before use.
const char* const Labels[] = {"设置", "帮助", "音乐", "速度", "全屏", "窗口", "截图", "导出全景", "材质替换", "保存场景", "天气：晴",
                              "时间 12:30", "阴影强度", "环境光遮蔽", "渲染质量 100%", "返回"};

// A HUD: a tool bar of 40 image buttons with labels, six panels of borders and rows of labelled
// fields, a gradient and a few lines: about 300 boxes, 100 images and 150 text runs.
FSlateWindowElementList MakeHud()
{
  // Called for its side effect: the brushes below name their images relative to the content
  // folder, which this sets.
  ContentDir();
  // The elements are given the brushes by address and the list outlives this call, so the brushes
  // are static to keep those addresses valid.
  static FSlateBrush Plain;
  Plain.DrawAs = ESlateBrushDrawType::Box;
  static FSlateBrush Icons[8];
  static FSlateBrush Border;
  Border.DrawAs = ESlateBrushDrawType::Border;
  Border.ResourceName = TEXT("Images/Icon0.png");
  // Margins are fractions of the image: a quarter of 64 is 16 pixels on each side.
  Border.Margin = FMargin(0.25f);
  Border.ImageSize = FVector2D(64, 64);
  for (int32 Index = 0; Index < 8; ++Index)
  {
    Icons[Index].DrawAs = ESlateBrushDrawType::Image;
    Icons[Index].ResourceName = *FString::Printf(TEXT("Images/Icon%d.png"), Index);
  }
  const FSlateRect All(0, 0, Width, Height);
  FSlateWindowElementList List;
  // Stays 0: the buttons use layers 0 to 2 (backing, icon, label), and the panels below use 3 to
  // 6.
  int32 Layer = 0;
  for (int32 Index = 0; Index < 40; ++Index)
  {
    // Buttons stand 46 apart and their backings are 44 wide, which leaves a gap of 2. The last one
    // starts at 20 + 39 * 46 = 1814.
    const FVector2D At(20.0f + Index * 46.0f, 1000.0f);
    FSlateDrawElement::MakeBox(List, Layer, FPaintGeometry(At - FVector2D(2, 2), FVector2D(44, 64)), &Plain, All, ESlateDrawEffect::None,
                               FLinearColor(0, 0, 0, 0.5f));
    FSlateDrawElement::MakeBox(List, Layer + 1, FPaintGeometry(At, FVector2D(40, 40)), &Icons[Index % 8], All);
    const FString Label = FromUtf8(Labels[Index % 16]);
    FSlateDrawElement::MakeText(List, Layer + 2, FPaintGeometry(At + FVector2D(0, 42), FVector2D(40, 20)), Label,
                                FSlateFontInfo(NAME_None, 9), All);
  }
  for (int32 Panel = 0; Panel < 6; ++Panel)
  {
    // Three columns by two rows: panel 4 is column 1, row 1, at (660, 520). The lower row ends at
    // y = 940, above the tool bar's top at 998.
    const FVector2D Origin(40.0f + (Panel % 3) * 620.0f, 60.0f + (Panel / 3) * 460.0f);
    FSlateDrawElement::MakeBox(List, 3, FPaintGeometry(Origin, FVector2D(580, 420)), &Plain, All, ESlateDrawEffect::None,
                               FLinearColor(0.05f, 0.05f, 0.08f, 0.8f));
    FSlateDrawElement::MakeBox(List, 4, FPaintGeometry(Origin, FVector2D(580, 420)), &Border, All);
    FSlateDrawElement::MakeGradient(List, 4, FPaintGeometry(Origin, FVector2D(580, 30)),
                                    {FSlateGradientStop(FVector2D(0, 0), FLinearColor(0.2f, 0.3f, 0.8f)),
                                     FSlateGradientStop(FVector2D(580, 0), FLinearColor(0.8f, 0.3f, 0.2f))},
                                    Orient_Vertical, All);
    FSlateDrawElement::MakeLines(List, 5, FPaintGeometry(Origin, FVector2D(580, 420)), {FVector2D(10, 34), FVector2D(570, 34)}, All);
    for (int32 Row = 0; Row < 18; ++Row)
    {
      // Rows start below the title gradient and its line. The last starts at 44 + 17 * 20 = 384
      // and its field ends at 402, inside the panel's 420.
      const FVector2D RowAt = Origin + FVector2D(12.0f, 44.0f + Row * 20.0f);
      FSlateDrawElement::MakeBox(List, 5, FPaintGeometry(RowAt + FVector2D(300, 0), FVector2D(240, 18)), &Plain, All,
                                 ESlateDrawEffect::None, FLinearColor(0.9f, 0.9f, 0.9f));
      if (Row % 2 == 0)
      {
        FSlateDrawElement::MakeBox(List, 6, FPaintGeometry(RowAt + FVector2D(280, 0), FVector2D(18, 18)), &Icons[Row % 8], All);
      }
      // The panel number shifts the starting label, so panels show the same texts in different
      // rows.
      FSlateDrawElement::MakeText(List, 6, FPaintGeometry(RowAt, FVector2D(280, 18)), FromUtf8(Labels[(Row + Panel) % 16]),
                                  FSlateFontInfo(NAME_None, 11), All);
      if (Row % 3 == 0)
      {
        FSlateDrawElement::MakeText(List, 6, FPaintGeometry(RowAt + FVector2D(304, 1), FVector2D(230, 16)), TEXT("D:/VR/Snapshots/0042"),
                                    FSlateFontInfo(NAME_None, 10), All, ESlateDrawEffect::None, FLinearColor::Black);
      }
    }
  }
  // The 40 buttons add 120 elements and each panel adds 55 (4 for its frame, 18 fields, 9 icons,
  // 18 labels, 6 paths), 450 in all.
  return List;
}

void World(benchmark::State& State)
{
  TArray<FColor> Pixels;
  // One frame first: the scene's meshes uploaded, the targets made.
  Renderer().DrawScene(Scene(), Camera());
  Renderer().ReadPixels(Pixels);
  FCpuCounter Cpu{State};
  for (auto _ : State)
  {
    Renderer().DrawScene(Scene(), Camera());
    // The read-back belongs to the timed frame: the pixels can be returned only once the frame is
    // drawn, so rendering still under way is counted too.
    Renderer().ReadPixels(Pixels);
  }
}

void WorldAndInterface(benchmark::State& State)
{
  // Built once outside the loop, so the time covers painting the list and not making it.
  const FSlateWindowElementList Hud = MakeHud();
  TArray<FColor> Pixels;
  // One frame first: images uploaded, glyphs in the atlas, runs shaped (as after the HUD's first frame).
  Renderer().DrawScene(Scene(), Camera());
  Renderer().DrawInterface(Hud.GetDrawElements(), FIntPoint(Width, Height), FVector2D(0, 0), Fonts());
  for (auto _ : State)
  {
    Renderer().DrawScene(Scene(), Camera());
    Renderer().DrawInterface(Hud.GetDrawElements(), FIntPoint(Width, Height), FVector2D(0, 0), Fonts());
    Renderer().ReadPixels(Pixels);
  }
  State.counters["elements"] = static_cast<double>(Hud.GetDrawElements().Num());
}

// The interface alone over a picture drawn once, and the read-back both frames end with.
void InterfaceOnly(benchmark::State& State)
{
  const FSlateWindowElementList Hud = MakeHud();
  TArray<FColor> Pixels;
  Renderer().DrawScene(Scene(), Camera());
  Renderer().DrawInterface(Hud.GetDrawElements(), FIntPoint(Width, Height), FVector2D(0, 0), Fonts());
  FCpuCounter Cpu{State};
  for (auto _ : State)
  {
    // The scene is not redrawn, so each pass paints over the result of the one before; the element
    // list, and with it the work asked for, stays the same.
    Renderer().DrawInterface(Hud.GetDrawElements(), FIntPoint(Width, Height), FVector2D(0, 0), Fonts());
    Renderer().ReadPixels(Pixels);
  }
  State.counters["draws"] = static_cast<double>(Renderer().GetInterfaceDrawCount());
}

// World, interface and read-back timed in turns within every iteration, so that the machine's load
// weighs on all three alike: the steadiest ratio on a shared machine.
void InTurns(benchmark::State& State)
{
  using FClock = std::chrono::steady_clock;
  const FSlateWindowElementList Hud = MakeHud();
  TArray<FColor> Pixels;
  Renderer().DrawScene(Scene(), Camera());
  Renderer().DrawInterface(Hud.GetDrawElements(), FIntPoint(Width, Height), FVector2D(0, 0), Fonts());
  Renderer().ReadPixels(Pixels);
  // Sums in milliseconds over all iterations; World and Interface each still include one read-back
  // until the end.
  double World = 0, Interface = 0, Back = 0;
  for (auto _ : State)
  {
    const FClock::time_point Start = FClock::now();
    Renderer().DrawScene(Scene(), Camera());
    Renderer().ReadPixels(Pixels);
    const FClock::time_point Drawn = FClock::now();
    Renderer().DrawInterface(Hud.GetDrawElements(), FIntPoint(Width, Height), FVector2D(0, 0), Fonts());
    Renderer().ReadPixels(Pixels);
    const FClock::time_point Painted = FClock::now();
    // Nothing was drawn since the last read-back, so this interval is the cost of copying the
    // pixels alone.
    Renderer().ReadPixels(Pixels);
    const FClock::time_point Read = FClock::now();
    World += std::chrono::duration<double, std::milli>(Drawn - Start).count();
    Interface += std::chrono::duration<double, std::milli>(Painted - Drawn).count();
    Back += std::chrono::duration<double, std::milli>(Read - Painted).count();
  }
  const double Count = static_cast<double>(std::max<int64_t>(State.iterations(), 1));
  // Takes the read-back out of both intervals. With averages of 50, 12 and 4 ms the counters show
  // 46 for the world, 8 for the interface and 4 for the read-back.
  State.counters["world_ms"] = (World - Back) / Count;
  State.counters["interface_ms"] = (Interface - Back) / Count;
  State.counters["readback_ms"] = Back / Count;
}

// The baseline for the frame benchmarks that end with a read-back: the scene is drawn once and
// only the copying is timed.
void ReadBack(benchmark::State& State)
{
  TArray<FColor> Pixels;
  Renderer().DrawScene(Scene(), Camera());
  FCpuCounter Cpu{State};
  for (auto _ : State)
  {
    Renderer().ReadPixels(Pixels);
  }
}

// Measuring a panel's labels: every run shaped anew (a fresh font service each time) against the
// cache a running program has.
void MeasureLabelsShaped(benchmark::State& State)
{
  for (auto _ : State)
  {
    // Made inside the loop so that no run is found in a cache; the time therefore includes
    // creating and destroying the service.
    FSlateFontService Fresh;
    for (const char* Label : Labels)
    {
      benchmark::DoNotOptimize(Fresh.Measure(FromUtf8(Label), FSlateFontInfo(NAME_None, 11)));
    }
  }
}

void MeasureLabelsCached(benchmark::State& State)
{
  // Fills the shared cache before timing, with the same texts and font as the loop; a different
  // size here would leave the loop to shape them.
  for (const char* Label : Labels)
  {
    Fonts().Measure(FromUtf8(Label), FSlateFontInfo(NAME_None, 11));
  }
  // The service is shared with the other benchmarks, so its count may already be above 0. Only the
  // growth during the loop is reported, and 0 means every measurement came from the cache.
  const int32 Shaped = Fonts().GetShapeCount();
  for (auto _ : State)
  {
    for (const char* Label : Labels)
    {
      benchmark::DoNotOptimize(Fonts().Measure(FromUtf8(Label), FSlateFontInfo(NAME_None, 11)));
    }
  }
  State.counters["new_shapes"] = static_cast<double>(Fonts().GetShapeCount() - Shaped);
}
}  // namespace

// Frames are judged by wall time, since the rasteriser works on threads of its own that the
// calling thread's CPU time would miss. MinTime is in seconds.
BENCHMARK(World)->Name("frame/world/1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(WorldAndInterface)->Name("frame/world+interface/1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(InterfaceOnly)->Name("frame/interface/1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(InTurns)->Name("frame/in-turns/1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(ReadBack)->Name("frame/readback/1920x1080")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// The text benchmarks keep the library's default of CPU time; one iteration measures all 16
// labels.
BENCHMARK(MeasureLabelsShaped)->Name("text/measure16/shaped")->Unit(benchmark::kMicrosecond);
BENCHMARK(MeasureLabelsCached)->Name("text/measure16/cached")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code Error;
  // If a filter left out every benchmark with a HUD, this call first makes the folder and then
  // removes it. The error code overload keeps a failed removal from throwing, and the result is
  // ignored.
  std::filesystem::remove_all(ContentDir(), Error);
  return 0;
}
