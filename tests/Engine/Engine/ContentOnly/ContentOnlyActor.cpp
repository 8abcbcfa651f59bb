// A class that only the test content names (the parent of BP_ContentOnly): no code refers to it,
// so the suite finds it only because its library is linked whole.
#include "GameFramework/Actor.h"
#include "UObject/CompiledIn.h"

class AContentOnlyActor : public AActor
{
  GENERATED_BODY(AContentOnlyActor, AActor)
public:
  AContentOnlyActor() { ConstructedValue = 1123; }
  void BeginPlay() override
  {
    Super::BeginPlay();
    bBegunPlay = true;
  }

  UPROPERTY(VisibleAnywhere)
  int32 ConstructedValue = 0;
  UPROPERTY(VisibleAnywhere)
  bool bBegunPlay = false;
};

IMPLEMENT_UCLASS(AContentOnlyActor, "/Script/EngineTest", CLASS_None)
{
  REFLECT_PROPERTY(ConstructedValue, VisibleAnywhere);
  REFLECT_PROPERTY(bBegunPlay, VisibleAnywhere);
}
