/*
 * Ties the player's pawn to three jobs: picking materials with the mouse, recording or replaying a
 * camera path, and switching scene effects. A left button release goes from the cursor position
 * through a line trace to a mesh triangle, from there to a material slot and a record, and ends as
 * the selection in the editor panel. The path is driven by Tick, which appends the current view
 * while recording and otherwise applies stored views one by one. Recording, playback and
 * StepCameraPath share CameraPath and PlayIndex, so a change to one of them affects the others.
 */
#include "NewVRCharacter.h"

#include "Components/CapsuleComponent.h"
#include "Components/InputComponent.h"
#include "Components/SceneCaptureComponentCube.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "GameStatics.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "SEditorBox.h"
#include "SExportVideoWidget.h"
#include "SHUDWidget.h"
#include "UObject/Casts.h"
#include "UObject/CompiledIn.h"
#include "VRPlayerController.h"

IMPLEMENT_UCLASS(ANewVRCharacter, "/Script/VR", CLASS_None)
{
  REFLECT_CONFIG(Game);
  REFLECT_PROPERTY(SceneCaptureComponentCube, VisibleAnywhere);
}

ANewVRCharacter::ANewVRCharacter()
{
  // Path recording and playback happen in Tick, so neither would advance with ticking off.
  PrimaryActorTick.bCanEverTick = true;
  SceneCaptureComponentCube = CreateDefaultSubobject<USceneCaptureComponentCube>(TEXT("SceneCapture"));
  SceneCaptureComponentCube->SetupAttachment(GetCapsuleComponent());
  SceneCaptureComponentCube->SetRelativeLocation(FVector(0.0f, 0.0f, 0.0f));
  SceneCaptureComponentCube->bCaptureEveryFrame = true;
}

void ANewVRCharacter::BeginPlay()
{
  Super::BeginPlay();
}

void ANewVRCharacter::SetupPlayerInputComponent(UInputComponent* InInputComponent)
{
  Super::SetupPlayerInputComponent(InInputComponent);
  // Both keys act on release, so holding one down triggers nothing until it is let go.
  InInputComponent->BindKey(FInputChord(EKeys::Escape), IE_Released, this, &ANewVRCharacter::OnEscapeReleased);
  InInputComponent->BindKey(FInputChord(EKeys::LeftMouseButton), IE_Released, this,
                            &ANewVRCharacter::PickMaterialUnderCursor);
}

void ANewVRCharacter::OnEscapeReleased()
{
  // Leaving full screen is the work of the HUD's tool bar, which this HUD does not have yet.
}

void ANewVRCharacter::PickMaterialUnderCursor()
{
  AVRPlayerController* Controller = Cast<AVRPlayerController>(UGameplayStatics::GetPlayerController(this, 0));
  if (!Controller)
  {
    UE_LOG(LogTemp, Warning, TEXT("ac is empty!"));
    return;
  }
  PickMaterialWithController(Controller);
}

// Needs a HUD with an editor box and a mouse position; without them the selection stays as it was.
// A trace that hits nothing clears the selection, while a hit on something other than a static
// mesh actor keeps it.
void ANewVRCharacter::PickMaterialWithController(AVRPlayerController* Controller)
{
  const TSharedPtr<SHUDWidget> HUD = Controller->HUDWidget;
  if (!HUD.IsValid() || !HUD->EditorBox.IsValid())
  {
    return;
  }
  float MouseX = 0.0f;
  float MouseY = 0.0f;
  if (!Controller->GetMousePosition(MouseX, MouseY))
  {
    return;
  }
  FHitResult Hit;
  // The true asks for a trace against the real triangles. GetHitMaterialIndex depends on it,
  // because simple collision shapes give no usable face index.
  if (!Controller->GetHitResultAtScreenPosition(FVector2D(MouseX, MouseY), Controller->CurrentClickTraceChannel, true,
                                                Hit))
  {
    HUD->EditorBox->ClearMaterialSelection();
    return;
  }
  const AStaticMeshActor* Actor = Cast<AStaticMeshActor>(Hit.GetActor());
  if (!IsValid(Actor) || !Cast<UStaticMeshComponent>(Hit.GetComponent()))
  {
    return;
  }
  const int32 Record = FindMaterialRecord(Actor->GetName(), GetHitMaterialIndex(Hit));
  HUD->EditorBox->SelectMaterialRecord(Record);
}

// Turns the hit face into its three vertex numbers, then searches the sections for a triangle with
// the same vertices. The result is that section's material slot, not the section's own position in
// the list.
int32 ANewVRCharacter::GetHitMaterialIndex(const FHitResult& Hit)
{
  const AStaticMeshActor* Actor = Cast<AStaticMeshActor>(Hit.GetActor());
  const UStaticMeshComponent* Component = Cast<UStaticMeshComponent>(Hit.GetComponent());
  if (!IsValid(Actor) || !Component || !Component->GetStaticMesh() || Component->GetStaticMesh()->GetNumLODs() == 0)
  {
    return -1;
  }
  // The trace numbers its faces on level of detail 0; reading them on the level drawn last frame
  // would resolve a click at a distance to another surface or to none.
  const FStaticMeshLODResources& LOD = Component->GetStaticMesh()->RenderData.LODResources[0];
  const int64 NumIndices = LOD.IndexBuffer.GetNumIndices();
  // Each face takes three indices: face 5 starts at 15 and reads 15, 16 and 17, so the buffer must
  // hold at least 18. The 64-bit product keeps a very large face number from overflowing before
  // the range check.
  const int64 First = 3 * static_cast<int64>(Hit.FaceIndex);
  if (Hit.FaceIndex < 0 || First + 2 >= NumIndices)
  {
    return -1;
  }
  const uint32 HitIndices[3] = {LOD.IndexBuffer.GetIndex(static_cast<int32>(First)),
                                LOD.IndexBuffer.GetIndex(static_cast<int32>(First + 1)),
                                LOD.IndexBuffer.GetIndex(static_cast<int32>(First + 2))};
  for (const FStaticMeshSection& Section : LOD.Sections)
  {
    for (uint32 Triangle = 0; Triangle < Section.NumTriangles; ++Triangle)
    {
      const int64 Base = static_cast<int64>(Section.FirstIndex) + 3 * static_cast<int64>(Triangle);
      if (Base + 2 >= NumIndices)
      {
        break;
      }
      const uint32 Corners[3] = {LOD.IndexBuffer.GetIndex(static_cast<int32>(Base)),
                                 LOD.IndexBuffer.GetIndex(static_cast<int32>(Base + 1)),
                                 LOD.IndexBuffer.GetIndex(static_cast<int32>(Base + 2))};
      // Corner order does not matter: a hit on vertices 7, 9, 8 matches a triangle stored as 8, 7,
      // 9. The first section with a match decides the slot.
      bool bAllShared = true;
      for (const uint32 Index : HitIndices)
      {
        bAllShared = bAllShared && (Index == Corners[0] || Index == Corners[1] || Index == Corners[2]);
      }
      if (bAllShared)
      {
        return Section.MaterialIndex;
      }
    }
  }
  return -1;
}

void ANewVRCharacter::ShowRainEffect(bool bVisible)
{
  UCapsuleComponent* Capsule = GetCapsuleComponent();
  if (!Capsule)
  {
    return;
  }
  TArray<USceneComponent*> Children;
  Capsule->GetChildrenComponents(false, Children);
  for (USceneComponent* Child : Children)
  {
    // The whole name must match, so a component called "raining_2" is left alone.
    if (Child->GetName().Equals(TEXT("raining"), ESearchCase::IgnoreCase))
    {
      Child->SetVisibility(bVisible);
    }
  }
}

// Writes every instance on each call, so the previous highlight goes out without being remembered.
// With three records and index 1 the values are 0, 1, 0; an index past the end, such as 5, clears
// them all.
void HighlightMaterial(int32 RecordIndex)
{
  for (int32 Index = 0; Index < GMaterialRecords.Num(); ++Index)
  {
    if (UMaterialInstanceDynamic* Instance = GMaterialRecords[Index].MaterialInstance)
    {
      Instance->SetScalarParameterValue(TEXT("sel"), RecordIndex >= 0 && Index == RecordIndex ? 1.0f : 0.0f);
    }
  }
}

void ANewVRCharacter::Tick(float DeltaSeconds)
{
  Super::Tick(DeltaSeconds);
  // Recording comes first: while it is on, playback waits at its current PlayIndex even if
  // bPlayingPath is set.
  if (bRecordingPath)
  {
    FCameraPathPoint Point;
    if (GetPlayerViewTransform(Point.Location, Point.Rotation, Point.ControlRotation))
    {
      // The number is used up only when a view was read, so frames without a suitable character
      // leave no gap in the numbering.
      Point.Index = NextPointIndex++;
      CameraPath.Add(Point);
    }
    return;
  }
  if (bPlayingPath)
  {
    // The end is noticed one frame after the last point: three points are applied on frames one to
    // three, and the fourth finds PlayIndex at 3, rewinds and stops. An empty path stops on its
    // first frame.
    if (PlayIndex >= CameraPath.Num())
    {
      PlayIndex = 0;
      bPlayingPath = false;
      // The video bar's play button works again once the playback it started has ended.
      const AVRPlayerController* Controller = Cast<AVRPlayerController>(UGameplayStatics::GetPlayerController(this, 0));
      if (Controller && Controller->HUDWidget.IsValid() && Controller->HUDWidget->ExportVideoWidget.IsValid())
      {
        Controller->HUDWidget->ExportVideoWidget->bPlaying = false;
      }
      return;
    }
    // One point is used per frame whatever DeltaSeconds is, so 300 points last 5 seconds at 60
    // frames a second and 10 seconds at 30.
    const FCameraPathPoint Point = CameraPath[PlayIndex];
    SetPlayerViewTransform(Point.Location, Point.Rotation, Point.ControlRotation);
    ++PlayIndex;
  }
}

bool ANewVRCharacter::GetPlayerViewTransform(FVector& OutLocation, FRotator& OutRotation,
                                             FRotator& OutControlRotation) const
{
  const ANewVRCharacter* Character = Cast<ANewVRCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0));
  if (!Character)
  {
    return false;
  }
  // An actor without a root component has no transform of its own, so zeros are reported and the
  // call still succeeds.
  OutLocation = Character->GetRootComponent() ? Character->GetActorLocation() : FVector::ZeroVector;
  OutRotation = Character->GetRootComponent() ? Character->GetActorRotation() : FRotator::ZeroRotator;
  const APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0);
  // Without a controller the view looks the character's way, so a recorded point is never left
  // with whatever the caller's variable held.
  OutControlRotation = Controller ? Controller->GetControlRotation() : OutRotation;
  return true;
}

// The two halves are independent: the controller is turned even when the player's character is
// missing or of another class. The control rotation is kept apart from the actor's because the
// view can be pitched while the body stays upright.
void ANewVRCharacter::SetPlayerViewTransform(FVector Location, FRotator Rotation, FRotator ControlRotation)
{
  if (ANewVRCharacter* Character = Cast<ANewVRCharacter>(UGameplayStatics::GetPlayerCharacter(this, 0)))
  {
    Character->SetActorLocation(Location, false);
    Character->SetActorRotation(Rotation);
  }
  if (APlayerController* Controller = UGameplayStatics::GetPlayerController(this, 0))
  {
    Controller->SetControlRotation(ControlRotation);
  }
}

// Advances the same PlayIndex as Tick, so calling it during playback uses up extra points. It does
// not rewind at the end: further calls return false until PlayIndex is reset or points are added.
bool ANewVRCharacter::StepCameraPath()
{
  if (PlayIndex > CameraPath.Num() - 1)
  {
    return false;
  }
  const FCameraPathPoint Point = CameraPath[PlayIndex];
  SetPlayerViewTransform(Point.Location, Point.Rotation, Point.ControlRotation);
  ++PlayIndex;
  return true;
}

void ANewVRCharacter::ResetCameraPath()
{
  NextPointIndex = 0;
  bRecordingPath = false;
  bPlayingPath = false;
  PlayIndex = 0;
  CameraPath.Empty();
}

// Recording that is still on continues from number 0. Playback that is still on finds no point
// left at its next turn in Tick and ends there.
void ANewVRCharacter::ClearCameraPath()
{
  CameraPath.Empty();
  NextPointIndex = 0;
}
