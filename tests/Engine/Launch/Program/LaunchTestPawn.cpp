// The pawn of the launcher's test content: walks forward on "MoveForward" and, on the release of
// "Pick", logs the actor under the cursor ("Picked RedBox"); at begin-play it titles the window,
// moves it to (100, 50) on the screen and shows a text box 90 pixels down from the viewport's
// corner that logs what is committed in it ("Committed 12"), and a button (the content's "Images/Button.png" with a Chinese label) at the viewport's
// top-left corner that logs "Button clicked in a viewport of WxH" (the size the game reads). A test driving the program from outside sees the
// walk in its screenshot, the interface on the screen and the clicks in its log.
#include "Components/InputComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "SlateBasics.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Logging/LogMacros.h"
#include "Containers/StringConv.h"
#include "UObject/CompiledIn.h"

DEFINE_LOG_CATEGORY_STATIC(LogLaunchTest, Log, All);

class ALaunchTestPawn : public ACharacter
{
  GENERATED_BODY(ALaunchTestPawn, ACharacter)

public:
  void BeginPlay() override
  {
    Super::BeginPlay();
    if (FSlateApplication::IsInitialized())
    {
      if (const TSharedPtr<SWindow> Window = FSlateApplication::Get().GetActiveTopLevelWindow())
      {
        Window->SetTitle(FText::FromString(TEXT("Launch Test Window")));
        Window->MoveWindowTo(FVector2D(100.0f, 50.0f));
      }
    }
    FSlateBrush Image;
    Image.DrawAs = ESlateBrushDrawType::Image;
    Image.ResourceName = TEXT("Images/Button.png");
    ButtonStyle.SetNormal(Image).SetHovered(Image).SetPressed(Image);
    Panel = SNew(SOverlay) +
            SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(20.0f))
                [SNew(SBox).WidthOverride(120.0f).HeightOverride(48.0f)
                     [SNew(SButton)
                          .ButtonStyle(&ButtonStyle)
                          .HAlign(HAlign_Center)
                          .VAlign(VAlign_Center)
                          .OnClicked(FOnClicked::CreateLambda([]() {
                            FVector2D Size(0.0f, 0.0f);
                            if (GEngine && GEngine->GameViewport)
                            {
                              GEngine->GameViewport->GetViewportSize(Size);
                            }
                            UE_LOG(LogLaunchTest, Display, TEXT("Button clicked in a viewport of %dx%d"), static_cast<int32>(Size.X),
                                   static_cast<int32>(Size.Y));
                            return FReply::Handled();
                          }))[SNew(STextBlock)
                                  .Text(FText::FromString(FromUtf8("确定")))
                                  .Font(FSlateFontInfo(NAME_None, 20))
                                  .ColorAndOpacity(FLinearColor::White)]]] +
            SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top).Padding(FMargin(20.0f, 90.0f, 0.0f, 0.0f))
                [SNew(SBox).WidthOverride(160.0f).HeightOverride(30.0f)
                     [SNew(SEditableTextBox).OnTextCommitted(FOnTextCommitted::CreateLambda([](const FText& Text, ETextCommit::Type) {
                       UE_LOG(LogLaunchTest, Display, TEXT("Committed %s"), *Text.ToString());
                     }))]];
    if (GEngine && GEngine->GameViewport)
    {
      GEngine->GameViewport->AddViewportWidgetContent(Panel.ToSharedRef());
    }
  }

  // The ordinary shutdown's end of play, seen from outside.
  void EndPlay(const EEndPlayReason::Type Reason) override
  {
    UE_LOG(LogLaunchTest, Display, TEXT("Play ended (%s)"), Reason == EEndPlayReason::Quit ? TEXT("quit") : TEXT("other"));
    Super::EndPlay(Reason);
  }

  void SetupPlayerInputComponent(UInputComponent* InInputComponent) override
  {
    Super::SetupPlayerInputComponent(InInputComponent);
    InInputComponent->BindAxis(TEXT("MoveForward"), this, &ALaunchTestPawn::MoveForward);
    InInputComponent->BindAction(TEXT("Pick"), IE_Released, this, &ALaunchTestPawn::Pick);
    if (APlayerController* Player = dynamic_cast<APlayerController*>(GetController()))
    {
      Player->bShowMouseCursor = true;
    }
  }

private:
  FButtonStyle ButtonStyle;
  TSharedPtr<SWidget> Panel;

  void MoveForward(float Value)
  {
    if (Value != 0.0f)
    {
      AddMovementInput(GetActorForwardVector(), Value);
    }
  }

  void Pick()
  {
    APlayerController* Player = dynamic_cast<APlayerController*>(GetController());
    FHitResult Hit;
    if (Player && Player->GetHitResultUnderCursor(ECC_Visibility, false, Hit) && Hit.GetActor())
    {
      UE_LOG(LogLaunchTest, Display, TEXT("Picked %s"), *Hit.GetActor()->GetName());
    }
    else
    {
      UE_LOG(LogLaunchTest, Display, TEXT("Picked nothing"));
    }
  }
};

IMPLEMENT_UCLASS(ALaunchTestPawn, "/Script/LaunchTest", CLASS_None) {}
