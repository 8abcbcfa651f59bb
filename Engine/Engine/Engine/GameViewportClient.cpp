#include "Engine/GameViewportClient.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UGameViewportClient, "/Script/Engine", CLASS_None) {}

UGameViewportClient::UGameViewportClient()
{
  Viewport = &OwnViewport;
}

UGameViewportClient::~UGameViewportClient() = default;

void UGameViewportClient::SetViewport(FViewport* InViewport)
{
  const FIntPoint Size = Viewport->GetSizeXY();
  Viewport = InViewport ? InViewport : &OwnViewport;
  Viewport->SetSizeXY(Size);
}

void UGameViewportClient::GetViewportSize(FVector2D& OutViewportSize) const
{
  OutViewportSize = FVector2D(Viewport->GetSizeXY());
}

void UGameViewportClient::SetViewportSize(FIntPoint NewSize)
{
  Viewport->SetSizeXY(NewSize);
}

bool UGameViewportClient::GetMousePosition(FVector2D& MousePosition) const
{
  if (!bHasMousePosition)
  {
    return false;
  }
  MousePosition = MousePositionPixels;
  return true;
}

void UGameViewportClient::SetMousePosition(const FVector2D& MousePosition)
{
  const FIntPoint Size = Viewport->GetSizeXY();
  bHasMousePosition = MousePosition.X >= 0.0f && MousePosition.Y >= 0.0f && MousePosition.X < Size.X &&
                      MousePosition.Y < Size.Y;
  MousePositionPixels = MousePosition;
}

bool UGameViewportClient::InputKey(const FKey& Key, EInputEvent EventType, float AmountDepressed)
{
  const UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
  APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
  return Controller && Controller->InputKey(Key, EventType, AmountDepressed);
}

bool UGameViewportClient::InputAxis(const FKey& Key, float Delta)
{
  const UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
  APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
  return Controller && Controller->InputAxis(Key, Delta);
}
