// The game viewport drawn by the renderer: a level of three boxes around the player (red ahead,
// green to the right, blue behind), read back through the viewport as the game reads it.
#include "RendererTestHelpers.h"
#include "HighResScreenshot.h"
#include "RendererViewport.h"
#include "Engine/WorldEnvironment.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/EngineUtils.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "HAL/IConsoleManager.h"
#include "Misc/Paths.h"
#include "../Core/CoreTestSupport.h"
#include "UObject/Casts.h"
#include "UObject/UObjectGlobals.h"

using namespace RendererTest;

namespace
{
// SetUp starts the engine at this size, so the tests can work out pixel positions from it: the
// middle of a 160 x 90 picture is column 80, row 45.
constexpr int32 Width = 160;
constexpr int32 Height = 90;

// Whether Channel ('R', 'G' or 'B') clearly outweighs the other two, which stay dark (the sky has
// all three), however bright the channel itself.
bool Dominates(const FColor& Color, char Channel)
{
  const int R = Color.R;
  const int G = Color.G;
  const int B = Color.B;
  // The thresholds are looser than those of IsMostly, so a dimly lit face still counts: (90, 20,
  // 20) is red here, though IsMostly wants more than 150. A sky of (100, 120, 200) is not blue,
  // because its green is not below 100. Any letter other than 'R' and 'G' is tested as blue.
  switch (Channel)
  {
  case 'R':
    return R > G + 40 && R > B + 40 && G < 100 && B < 100;
  case 'G':
    return G > R + 40 && G > B + 40 && R < 100 && B < 100;
  default:
    return B > R + 40 && B > G + 40 && R < 100 && G < 100;
  }
}

// Each test runs against its own engine, made in SetUp and destroyed in TearDown, with Viewport
// pointing at the renderer's viewport inside it. The tests change the world, the player or the
// environment and then look at pixels, mostly through Read().
class FRendererViewportTest : public ::testing::Test
{
protected:
  // The order matters: the content directory is set before the engine starts, and World() and
  // GameViewport are used only once Start has succeeded. A failed ASSERT leaves SetUp at once, and
  // gtest then skips the test body but still runs TearDown.
  void SetUp() override
  {
    FPaths::SetGameContentDir(TEXT(VR_RENDERER_TEST_CONTENT));
    GEngine = NewObject<UEngine>();
    ASSERT_TRUE(GEngine->Start(Width, Height));
    // The content's pawn class (a pawn with a root to move); naming it here also links it in.
    ASSERT_TRUE(World()->GetFirstPlayerController()->GetPawn()->IsA(ACharacter::StaticClass()));
    FString Error;
    Viewport = InstallRendererViewport(GEngine->GameViewport, false, &Error);
    ASSERT_NE(Viewport, nullptr) << TCHAR_TO_UTF8(*Error);
    ASSERT_EQ(GEngine->GameViewport->Viewport, Viewport);
  }

  // Also runs after a SetUp that stopped halfway. The global is cleared last, so that nothing
  // reaches the destroyed engine through it before the next SetUp makes a new one.
  void TearDown() override
  {
    if (GEngine)
    {
      GEngine->Shutdown();
      DestroyObject(GEngine);
      GEngine = nullptr;
    }
  }

  // Asked of the engine on every call and not kept, so that after a LoadMap the helpers work on
  // the world that is current then.
  UWorld* World() const { return GEngine->GetGameWorld(); }
  APlayerController* Player() const { return World()->GetFirstPlayerController(); }

  // Finds a box by the name of its actor in the current world; null when no static mesh actor has
  // that name.
  UStaticMeshComponent* BoxMesh(const TCHAR* Name) const
  {
    for (TActorIterator<AStaticMeshActor> It(World()); It; ++It)
    {
      if (It->GetName() == Name)
      {
        return It->GetStaticMeshComponent();
      }
    }
    return nullptr;
  }

  // What the game viewport shows now, read as the game reads it.
  FPicture Read() const
  {
    FPicture Picture;
    FViewport* GameViewport = GEngine->GameViewport->Viewport;
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only return from a function without
    // a result, and this one has to give back a picture.
    EXPECT_TRUE(GameViewport->ReadPixels(Picture.Pixels));
    Picture.Width = GameViewport->GetSizeXY().X;
    Picture.Height = GameViewport->GetSizeXY().Y;
    EXPECT_EQ(Picture.Pixels.Num(), Picture.Width * Picture.Height);
    // A failed or short read becomes a black picture of full size, so that the At() calls of the
    // test still find their pixels. The failure itself is already recorded by the checks above.
    if (Picture.Pixels.Num() != Picture.Width * Picture.Height)
    {
      Picture.Pixels.Init(FColor::Black, Picture.Width * Picture.Height);
    }
    return Picture;
  }

  FColor Centre(const FPicture& Picture) const { return Picture.At(Picture.Width / 2, Picture.Height / 2); }

  FRendererViewport* Viewport = nullptr;
};
}  // namespace

TEST_F(FRendererViewportTest, ARectangleReadsThatPartOfTheWholeView)
{
  const FPicture Whole = Read();
  TArray<FColor> Part;
  // With 160 x 90 this is (40, 30) to (80, 50). The Max corner lies outside the rectangle, which
  // leaves 40 columns and 20 rows, 800 pixels.
  const FIntRect Rect(Width / 4, Height / 3, Width / 4 + 40, Height / 3 + 20);
  ASSERT_TRUE(GEngine->GameViewport->Viewport->ReadPixels(Part, FReadSurfaceDataFlags(), Rect));
  ASSERT_EQ(Part.Num(), 40 * 20);
  for (int32 Y = 0; Y < 20; ++Y)
  {
    for (int32 X = 0; X < 40; ++X)
    {
      // Part is packed by its own width of 40, so its first pixel is compared with (40, 30) of the
      // whole view. The match is exact, so two reads of an unchanged scene must give identical
      // pixels.
      ASSERT_EQ(Part[Y * 40 + X], Whole.At(Rect.Min.X + X, Rect.Min.Y + Y)) << X << "," << Y;
    }
  }
}

TEST_F(FRendererViewportTest, TheBoxAheadFillsTheCentreAndTheSkyTheCorners)
{
  const FPicture Picture = Read();
  ASSERT_EQ(Picture.Width, Width);
  ASSERT_EQ(Picture.Height, Height);
  EXPECT_TRUE(IsMostly(Centre(Picture), 'R')) << Centre(Picture);
  // The environment holds the sky as linear light; ToFColor(true) applies the sRGB encoding that
  // the picture's pixels have.
  const FColor Sky = UWorldEnvironment::Get(World())->GetSkyColor().ToFColor(true);
  for (const auto& [X, Y] : {std::pair{0, 0}, {Width - 1, 0}, {0, Height - 1}, {Width - 1, Height - 1}})
  {
    EXPECT_TRUE(IsNear(Picture.At(X, Y), Sky, 3)) << X << "," << Y << ": " << Picture.At(X, Y) << " sky " << Sky;
  }
  for (const FColor& Color : Picture.Pixels)
  {
    ASSERT_EQ(Color.A, 255);
  }
  EXPECT_EQ(BoxMesh(TEXT("RedBox"))->PreviousLODLevel, 0);
}

TEST_F(FRendererViewportTest, AReadRightAfterMovingTheCameraShowsTheNewPose)
{
  // No engine tick comes between the turn and the read, so the read itself has to pick up the new
  // camera pose.
  Player()->SetControlRotation(FRotator(0, 180, 0));
  EXPECT_TRUE(Dominates(Centre(Read()), 'B')) << Centre(Read());

  Player()->SetControlRotation(FRotator(0, 45, 0));
  EXPECT_TRUE(Dominates(Centre(Read()), 'G')) << Centre(Read());

  // Standing in front of the green box and looking ahead again.
  Player()->SetControlRotation(FRotator::ZeroRotator);
  // The green box is now reached by moving along +Y, the camera's right, instead of by turning.
  ASSERT_TRUE(Player()->GetPawn()->SetActorLocation(FVector(0, 500, 0)));
  EXPECT_TRUE(Dominates(Centre(Read()), 'G')) << Centre(Read());
}

TEST_F(FRendererViewportTest, HiddenAndInvisibleMeshesAreNotDrawn)
{
  UStaticMeshComponent* Red = BoxMesh(TEXT("RedBox"));
  ASSERT_NE(Red, nullptr);
  // The component's visibility and the actor's hidden flag are tried one at a time, each put back
  // before the next, so that each has to hide the box by itself. The last check shows that the box
  // does come back.
  Red->SetVisibility(false);
  EXPECT_FALSE(IsMostly(Centre(Read()), 'R'));
  Red->SetVisibility(true);
  Red->GetOwner()->SetActorHiddenInGame(true);
  EXPECT_FALSE(IsMostly(Centre(Read()), 'R'));
  Red->GetOwner()->SetActorHiddenInGame(false);
  EXPECT_TRUE(IsMostly(Centre(Read()), 'R'));
}

TEST_F(FRendererViewportTest, DynamicMaterialInstanceChangesShowAtOnce)
{
  UStaticMeshComponent* Red = BoxMesh(TEXT("RedBox"));
  ASSERT_NE(Red, nullptr);
  // Made from the box's present material, so until a parameter is set the box must still look red.
  UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Red->GetMaterial(0), Red);
  ASSERT_NE(Instance, nullptr);
  Red->SetMaterial(0, Instance);
  EXPECT_TRUE(IsMostly(Centre(Read()), 'R'));

  Instance->SetVectorParameterValue(TEXT("BaseColor"), FLinearColor(0, 1, 0));
  EXPECT_TRUE(IsMostly(Centre(Read()), 'G')) << Centre(Read());

  // The highlight brightens the surface.
  const int Before = Brightness(Centre(Read()));
  Instance->SetScalarParameterValue(TEXT("sel"), 1.0f);
  EXPECT_GT(Brightness(Centre(Read())), Before + 30);
}

TEST_F(FRendererViewportTest, ABaseTextureShowsAndItsNewPixelsShowAfterUpdateResource)
{
  UStaticMeshComponent* Red = BoxMesh(TEXT("RedBox"));
  ASSERT_NE(Red, nullptr);
  UTexture2D* Texture = UTexture2D::CreateTransient(4, 4);
  ASSERT_NE(Texture, nullptr);
  // The bytes of a pixel lie in the order B, G, R, A, and the parameters follow it: Fill(255, 0,
  // 0) is blue, not red. UpdateResource comes after the writes, as it is what announces the new
  // pixels.
  auto Fill = [Texture](uint8 B, uint8 G, uint8 R) {
    TArray<uint8>& Data = Texture->GetMipData();
    for (int32 At = 0; At + 3 < Data.Num(); At += 4)
    {
      Data[At] = B;
      Data[At + 1] = G;
      Data[At + 2] = R;
      Data[At + 3] = 255;
    }
    Texture->UpdateResource();
  };
  Fill(255, 0, 0);
  UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Red->GetMaterial(0), Red);
  // The base colour tints the texture, so white lets the texture's own colours through; the box's
  // red would turn a blue texture nearly black.
  Instance->SetVectorParameterValue(TEXT("BaseColor"), FLinearColor::White);
  Instance->SetTextureParameterValue(TEXT("BaseMap"), Texture);
  Red->SetMaterial(0, Instance);
  EXPECT_TRUE(IsMostly(Centre(Read()), 'B')) << Centre(Read());

  Fill(0, 255, 0);
  EXPECT_TRUE(IsMostly(Centre(Read()), 'G')) << Centre(Read());
  // Both fills went through the same texture object, so the second must replace the cached copy
  // and not add another.
  EXPECT_EQ(Viewport->GetWorldScene().GetNumCachedTextures(), 1);
}

TEST_F(FRendererViewportTest, ExposureAndWeatherOfTheEnvironmentChangeThePicture)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World());
  const FPicture Normal = Read();
  // Exposure counts in stops, so -2 leaves a quarter of the linear light. The margins below are on
  // the sum of the three channels.
  Environment->PostProcess.Exposure = -2.0f;
  const FPicture Darker = Read();
  EXPECT_LT(Brightness(Centre(Darker)), Brightness(Centre(Normal)) - 40);
  EXPECT_LT(Brightness(Darker.At(0, 0)), Brightness(Normal.At(0, 0)) - 60);

  // Overcast skies are greyer than sunny ones.
  Environment->PostProcess.Exposure = 0.0f;
  Environment->SetWeather(1);
  // Blue minus red measures how far the sky is from grey, where it would be 0. Exposure is back at
  // 0 by now, since a darker picture would narrow that gap without any change of weather.
  const FColor Overcast = Read().At(0, 0);
  EXPECT_LT(Overcast.B - Overcast.R, Normal.At(0, 0).B - Normal.At(0, 0).R);
}

TEST_F(FRendererViewportTest, PanoramaModeDrawsTheWholeSphereWithTheBoxBehindAtTheEdges)
{
  UWorldEnvironment* Environment = UWorldEnvironment::Get(World());
  Environment->StartPanorama();
  TArray<FColor> Pixels;
  ASSERT_TRUE(Viewport->DrawWorld(World(), FIntPoint(512, 256), Pixels));
  ASSERT_EQ(Pixels.Num(), 512 * 256);
  FPicture Panorama{512, 256, Pixels};
  // Ahead in the centre, behind at both ends of the middle row, 45 degrees right an eighth right.
  EXPECT_TRUE(IsMostly(Panorama.At(256, 128), 'R')) << Panorama.At(256, 128);
  EXPECT_TRUE(Dominates(Panorama.At(1, 128), 'B')) << Panorama.At(1, 128);
  EXPECT_TRUE(Dominates(Panorama.At(510, 128), 'B')) << Panorama.At(510, 128);
  // The 512 columns span 360 degrees with straight ahead at column 256, so 45 degrees to the right
  // is 512 / 8 = 64 columns on, at 320.
  EXPECT_TRUE(Dominates(Panorama.At(320, 128), 'G')) << Panorama.At(320, 128);

  Environment->StopPanorama();
  EXPECT_FALSE(Dominates(Read().At(1, Height / 2), 'B'));
}

TEST_F(FRendererViewportTest, ALevelTravelStartsWithAFreshEnvironment)
{
  UWorldEnvironment::Get(World())->StartPanorama();
  // The panorama mode is deliberately still on when the travel starts, so the check below fails if
  // the old environment's state carries over.
  ASSERT_TRUE(GEngine->LoadMap(TEXT("/Game/Maps/BoxesMap")));
  EXPECT_FALSE(UWorldEnvironment::Get(World())->IsPanorama());
  EXPECT_TRUE(IsMostly(Centre(Read()), 'R'));
}

TEST_F(FRendererViewportTest, WithAPresentingWindowEachFrameDrawsAtTheViewportSize)
{
  // A second install on the same game viewport must give back the viewport already there, now
  // switched to presenting.
  ASSERT_EQ(InstallRendererViewport(GEngine->GameViewport, true), Viewport);
  GEngine->GameViewport->SetViewportSize(FIntPoint(96, 54));
  GEngine->Tick(1.0f / 30.0f);
  EXPECT_EQ(Viewport->GetRenderer().GetSize(), FIntPoint(96, 54));
  TArray<FColor> Drawn;
  // Taken straight from the renderer and not with Read(), so that these are the pixels the tick
  // drew, not those of a new draw.
  ASSERT_TRUE(Viewport->GetRenderer().ReadPixels(Drawn));
  FPicture Picture{96, 54, Drawn};
  EXPECT_TRUE(IsMostly(Centre(Picture), 'R')) << Centre(Picture);
}

TEST_F(FRendererViewportTest, WithoutAGameWorldNothingIsRead)
{
  TArray<FColor> Pixels;
  // A missing world and an empty size are both refused, and the first must also leave no pixels in
  // the array.
  EXPECT_FALSE(Viewport->DrawWorld(nullptr, FIntPoint(16, 16), Pixels));
  EXPECT_EQ(Pixels.Num(), 0);
  EXPECT_FALSE(Viewport->DrawWorld(World(), FIntPoint(0, 16), Pixels));
  EXPECT_EQ(InstallRendererViewport(nullptr), nullptr);
}

// The console's "HighResShot" draws the game world at the asked size when the frame's render stage
// runs; in the panorama mode the 2:1 shot shows the box behind the camera at both ends.
TEST_F(FRendererViewportTest, HighResShotInPanoramaModeWritesTheWholeSphere)
{
  FScopedTempDir Temp;
  FPaths::SetScreenShotDir(Temp.Path("shots"));
  FHighResScreenshotCapture::RegisterConsoleCommand();
  UWorldEnvironment::Get(World())->StartPanorama();
  IConsoleManager::Get().ProcessUserConsoleInput(TEXT("HighResShot 256x128"));
  GEngine->Tick(1.0f / 30.0f);
  FHighResScreenshotCapture::UnregisterConsoleCommand();
  // The directory and the screenshot index are global to the process. They are put back before the
  // first ASSERT, so that a failure below cannot leave them changed for later tests.
  FPaths::SetScreenShotDir(FString());
  GScreenshotBitmapIndex = -1;

  const FPicture Shot = Decode(EImageFormat::PNG, Temp.ReadBytes("shots/HighresScreenshot00000.png"));
  // Decode gives an empty 0 x 0 picture when the file is missing or unreadable, so the size has to
  // be asserted before any pixel is looked up.
  ASSERT_EQ(Shot.Width, 256);
  ASSERT_EQ(Shot.Height, 128);
  EXPECT_TRUE(IsMostly(Shot.At(128, 64), 'R')) << Shot.At(128, 64);
  EXPECT_TRUE(Dominates(Shot.At(1, 64), 'B')) << Shot.At(1, 64);
  EXPECT_TRUE(Dominates(Shot.At(254, 64), 'B')) << Shot.At(254, 64);
}
