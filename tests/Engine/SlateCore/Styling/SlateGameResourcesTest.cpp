// Style assets: reflected style records filled from widget-style assets of a content folder and
// found through a game-resources style set.
#include "StyleAssetTestTypes.h"
#include "Styling/SlateGameResources.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// These tests follow a style asset from reflection data to lookup: first the record types'
// properties, then the values read through GetWidgetStyle, then the refusals. A fallback is
// recognised by address, since GetDefault returns one fixed object, so comparing pointers tells a
// loaded style from a default with equal values. Refusals are also checked by the text they log.
// The object system must be initialized and the content folder set before any of these run.
TEST(SlateGameResourcesTest, TheStyleRecordsAreReflectedStructsUnderTheWidgetStyleBase)
{
  const UScriptStruct* Struct = FTestStyle::StaticStruct();
  // Stops the test here, because the next line dereferences the super struct.
  ASSERT_NE(Struct->GetSuperStruct(), nullptr);
  EXPECT_EQ(ToUtf8(Struct->GetSuperStruct()->GetName()), "SlateWidgetStyle");
  TArray<FString> Names;
  for (TFieldIterator<UProperty> It(FButtonStyle::StaticStruct()); It; ++It)
  {
    Names.Add(It->GetName());
  }
  // Guards the Names[0] read below; a reflected property added to FButtonStyle changes this count.
  ASSERT_EQ(Names.Num(), 4);
  EXPECT_EQ(ToUtf8(Names[0]), "Normal");
  // Dereferencing a fresh iterator gives the first property, here DialogBg, so this depends on the
  // order of registration in FTestStyle.
  EXPECT_EQ(ToUtf8(Cast<UStructProperty>(*TFieldIterator<UProperty>(Struct))->Struct->GetName()), "SlateBrush");
  EXPECT_TRUE(UTestWidgetStyle::StaticClass()->IsChildOf(USlateWidgetStyleContainerBase::StaticClass()));
  EXPECT_EQ(USlateWidgetStyleContainerBase::StaticClass()->ClassFlags & CLASS_Inherit, CLASS_None);
}

TEST(SlateGameResourcesTest, ASetOverAContentFolderYieldsTheAssetsValuesThroughGetWidgetStyle)
{
  const TSharedRef<FSlateGameResources> Set = FSlateGameResources::New(FName("TestStyles"), TEXT("/Game/Blueprints"), TEXT("/Game/Blueprints"));
  const FTestStyle& Style = Set->GetWidgetStyle<FTestStyle>("TestStylesAsset");
  // If this were the default object, the value checks below would say nothing about the asset, so
  // the test stops.
  ASSERT_NE(&Style, &FTestStyle::GetDefault());
  // A repeated lookup gives the same object, so callers see one stable style per asset.
  EXPECT_EQ(&Set->GetWidgetStyle<FTestStyle>("TestStylesAsset"), &Style);
  EXPECT_EQ(Style.GetTypeName(), FTestStyle::TypeName);

  EXPECT_EQ(Style.DialogBg.GetResourceName(), FName("UI/DialogBg.png"));
  EXPECT_EQ(Style.DialogBg.ImageSize, FVector2D(400.0f, 300.0f));
  EXPECT_EQ(Style.DialogBg.DrawAs, ESlateBrushDrawType::Box);
  // One argument sets all four sides to 0.25.
  EXPECT_EQ(Style.DialogBg.Margin, FMargin(0.25f));

  const FSlateBrush& Normal = Style.DialogButtonYes.Normal;
  EXPECT_EQ(Normal.GetResourceName(), FName("UI/Button.png"));
  EXPECT_EQ(Normal.ImageSize, FVector2D(96.0f, 32.0f));
  EXPECT_EQ(Normal.TintColor, FSlateColor(FLinearColor(1.0f, 0.5f, 0.0f, 0.75f)));
  EXPECT_EQ(Style.DialogButtonYes.PressedPadding, FMargin(2.0f, 3.0f, 0.0f, 0.0f));
  // What the asset leaves out keeps its type's default.
  EXPECT_EQ(Style.DialogButtonYes.Hovered, FButtonStyle().Hovered);
  EXPECT_EQ(Style.DialogButtonYes.NormalPadding, FButtonStyle().NormalPadding);

  EXPECT_EQ(Style.DialogText.Font, FSlateFontInfo("Fonts/Hei", 14));
  EXPECT_EQ(Style.DialogText.ColorAndOpacity, FSlateColor(FLinearColor(0.0f, 0.0f, 0.0f, 1.0f)));
  EXPECT_EQ(Style.SettingComboBoxStyle.ComboButtonStyle.ButtonStyle.Hovered.GetResourceName(), FName("UI/Button.png"));
  // Two arguments mean horizontal then vertical: 1 on the left and right, 2 at the top and bottom.
  EXPECT_EQ(Style.SettingComboBoxStyle.ComboButtonStyle.MenuBorderPadding, FMargin(1.0f, 2.0f));
  EXPECT_EQ(Style.SettingComboBoxFontStyle.Size, 11);
  // The size of 11 differs from the font name in origin: the name still equals that of a default
  // font, so a nested struct may be filled in part.
  EXPECT_EQ(Style.SettingComboBoxFontStyle.FontName, FSlateFontInfo().FontName);
}

TEST(SlateGameResourcesTest, AMissingAssetOrOneOfAnotherTypeGivesTheTypesDefault)
{
  // Has to exist before the lookups so that it catches what they log.
  FLogCapture Log;
  // The first path ends in a slash here, unlike in the other tests; the successful button lookup
  // below shows that this form works too.
  const TSharedRef<FSlateGameResources> Set = FSlateGameResources::New(FName("TestStyles"), TEXT("/Game/Blueprints/"), TEXT("/Game/Blueprints"));
  EXPECT_EQ(&Set->GetWidgetStyle<FTestStyle>("NoSuchAsset"), &FTestStyle::GetDefault());
  // This asset exists but holds a button style, as the FButtonStyle lookup below proves.
  EXPECT_EQ(&Set->GetWidgetStyle<FTestStyle>("ButtonStyleAsset"), &FTestStyle::GetDefault());
  EXPECT_TRUE(Log.Contains("is a FButtonStyle, not a FTestStyle"));
  EXPECT_EQ(Set->GetWidgetStyle<FButtonStyle>("ButtonStyleAsset").Normal.GetResourceName(), FName("UI/Button.png"));
  // A name reaches only the folder's own assets.
  EXPECT_EQ(&Set->GetWidgetStyle<FTestStyle>("../Blueprints/TestStylesAsset"), &FTestStyle::GetDefault());
}

TEST(SlateGameResourcesTest, AnAssetWithABadValueIsRefusedWithTheReasonAndTheDefaultStands)
{
  struct FCase
  {
    const char* Asset;
    const char* Reason;
  };
  // Each reason is a fragment of the expected log line. The first one spells out the path down to
  // the nested Font.Size, so a message that lost part of the path would fail.
  const FCase Cases[] = {
      {"WrongTypeStyle", "WrongTypeStyle.WidgetStyle.DialogText.Font.Size expects a number"},
      {"UnknownPropertyStyle", "WidgetStyle.DialogBgTypo is not a property of TestStyle"},
      {"EscapingImageStyle", "which is not a file inside the content folder"},
  };
  const TSharedRef<FSlateGameResources> Set = FSlateGameResources::New(FName("TestStyles"), TEXT("/Game/Blueprints"), TEXT("/Game/Blueprints"));
  for (const FCase& Case : Cases)
  {
    SCOPED_TRACE(Case.Asset);
    // A fresh capture for each case keeps an earlier asset's message from satisfying a later
    // check.
    FLogCapture Log;
    // One bad value rejects the whole asset: the default object itself comes back, not a partly
    // filled style.
    EXPECT_EQ(&Set->GetWidgetStyle<FTestStyle>(Case.Asset), &FTestStyle::GetDefault());
    EXPECT_TRUE(Log.Contains(Case.Reason));
  }
}

TEST(SlateGameResourcesTest, ASecondGameResourcesSetUnderARegisteredNameIsRefused)
{
  const TSharedRef<FSlateGameResources> First = FSlateGameResources::New(FName("GlobalStylesAsset"), TEXT("/Game/Blueprints"), TEXT("/Game/Blueprints"));
  const TSharedRef<FSlateGameResources> Second = FSlateGameResources::New(FName("GlobalStylesAsset"), TEXT("/Game/Blueprints"), TEXT("/Game/Blueprints"));
  ASSERT_TRUE(FSlateStyleRegistry::RegisterSlateStyle(*First));
  EXPECT_FALSE(FSlateStyleRegistry::RegisterSlateStyle(*Second));
  const ISlateStyle* Found = FSlateStyleRegistry::FindSlateStyle("GlobalStylesAsset");
  // The registry hands back the address of the registered set, so the refused second set has not
  // replaced it.
  ASSERT_EQ(Found, &*First);
  EXPECT_EQ(Found->GetWidgetStyle<FTestStyle>("TestStylesAsset").DialogText.Font.Size, 14);
  // The registry is shared by the whole process and holds the set by address, so the name is freed
  // before First goes away.
  EXPECT_TRUE(FSlateStyleRegistry::UnRegisterSlateStyle(FName("GlobalStylesAsset")));
}
}  // namespace
