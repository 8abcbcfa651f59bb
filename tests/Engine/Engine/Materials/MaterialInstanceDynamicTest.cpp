// Dynamic material instances: their own values first, then the parent chain's.
#include "EngineTestClasses.h"

#include "Engine/World.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/UObjectGlobals.h"

using FMaterialInstanceDynamicTest = FEngineFixture;

TEST_F(FMaterialInstanceDynamicTest, OverridesParentScalarAndVectorParametersThroughTheChain)
{
  UMaterialInterface* Red = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/MI_Red"));
  ASSERT_NE(Red, nullptr);
  ASSERT_NE(Red->GetMaterial(), nullptr);
  EXPECT_EQ(Red->GetMaterial()->GetName(), FString(TEXT("M_Base")));

  UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Red, World());
  ASSERT_NE(Instance, nullptr);
  float Scalar = -1.0f;
  FLinearColor Color;
  ASSERT_TRUE(Instance->GetScalarParameterValue(TEXT("UvScale"), Scalar));
  EXPECT_FLOAT_EQ(Scalar, 1.5f);
  ASSERT_TRUE(Instance->GetVectorParameterValue(TEXT("BaseColor"), Color));
  EXPECT_EQ(Color, FLinearColor(1, 0, 0, 1));

  Instance->SetScalarParameterValue(TEXT("sel"), 1.0f);
  Instance->SetVectorParameterValue(TEXT("BaseColor"), FLinearColor(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(Instance->K2_GetScalarParameterValue(TEXT("sel")), 1.0f);
  EXPECT_EQ(Instance->K2_GetVectorParameterValue(TEXT("BaseColor")), FLinearColor(0, 0, 1, 1));
  // The parents keep their values.
  ASSERT_TRUE(Red->GetScalarParameterValue(TEXT("sel"), Scalar));
  EXPECT_FLOAT_EQ(Scalar, 0.0f);
  ASSERT_TRUE(Red->GetVectorParameterValue(TEXT("BaseColor"), Color));
  EXPECT_EQ(Color, FLinearColor(1, 0, 0, 1));
  EXPECT_FALSE(Instance->GetScalarParameterValue(TEXT("Missing"), Scalar));

  UMaterialInstanceDynamic* Copy = UMaterialInstanceDynamic::Create(Red, World());
  Copy->CopyParameterOverrides(Instance);
  EXPECT_FLOAT_EQ(Copy->K2_GetScalarParameterValue(TEXT("sel")), 1.0f);
  EXPECT_EQ(UMaterialInstanceDynamic::Create(nullptr, World()), nullptr);
}

TEST_F(FMaterialInstanceDynamicTest, BrokenMaterialAssetsDoNotLoad)
{
  EXPECT_EQ(LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/NoSuchMaterial")), nullptr);
}
