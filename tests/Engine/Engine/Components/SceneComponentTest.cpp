// The children of a scene component: direct ones in attachment order, or every descendant depth
// first.
#include "EngineTestClasses.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "UObject/UObjectGlobals.h"

using FSceneComponentTest = FEngineFixture;

TEST_F(FSceneComponentTest, ChildrenComponentsDirectOrAllDescendants)
{
  AActor* Actor = World()->SpawnActor<AActor>(AActor::StaticClass());
  ASSERT_NE(Actor, nullptr);
  auto Make = [Actor](const TCHAR* Name, USceneComponent* Parent) {
    USceneComponent* Component = NewObject<USceneComponent>(Actor, FName(Name));
    if (Parent != nullptr)
    {
      Component->AttachTo(Parent);
    }
    return Component;
  };
  // Root: A (A1 (A1x), A2), B, C (C1); D is detached again.
  USceneComponent* Root = Make(TEXT("Root"), nullptr);
  USceneComponent* A = Make(TEXT("A"), Root);
  USceneComponent* A1 = Make(TEXT("A1"), A);
  USceneComponent* A1x = Make(TEXT("A1x"), A1);
  USceneComponent* A2 = Make(TEXT("A2"), A);
  USceneComponent* B = Make(TEXT("B"), Root);
  USceneComponent* C = Make(TEXT("C"), Root);
  USceneComponent* C1 = Make(TEXT("C1"), C);
  USceneComponent* D = Make(TEXT("D"), Root);
  D->DetachFromParent();

  TArray<USceneComponent*> Children;
  Children.Add(D);
  Root->GetChildrenComponents(false, Children);
  EXPECT_EQ(Children, (TArray<USceneComponent*>{A, B, C}));
  Root->GetChildrenComponents(true, Children);
  EXPECT_EQ(Children, (TArray<USceneComponent*>{A, A1, A1x, A2, B, C, C1}));
  A1x->GetChildrenComponents(true, Children);
  EXPECT_EQ(Children.Num(), 0);
}
