// What the game's widgets rely on from the layer's templates, checked once on the game's own types:
// creation and replacement of widgets, a delegate's target kept alive during its call, the bounds
// check of arrays and the combo box's check of its options.
#include "GameStatics.h"
#include "MaterialRecord.h"
#include "SARTextComboBox.h"
#include "SDialogWidget.h"
#include "SlateTestDriver.h"

#include <gtest/gtest.h>

namespace
{
TEST(GlueOnGameTypes, AWidgetPlacedNowhereDiesWithItsStatementAndAReplacedOneWithItsLastReference)
{
  // SNew hands back a shared reference that lives to the end of the full expression. The weak
  // pointer adds no ownership, so the dialog is destroyed at the semicolon, before the inner
  // braces close.
  TWeakPtr<SDialogWidget> Temporary;
  {
    Temporary = TWeakPtr<SDialogWidget>(SNew(SDialogWidget));
  }
  EXPECT_FALSE(Temporary.IsValid());

  TArray<TSharedPtr<FString>> Options{MakeShared<FString>(u"a")};
  TSharedPtr<SARTextComboBox> Combo;
  SAssignNew(Combo, SARTextComboBox).OptionsSource(&Options);
  const TWeakPtr<SARTextComboBox> First = Combo;
  // The second combo box replaces the first in Combo, and that assignment drops the last strong
  // reference to the first. First only observes it, so it turns invalid at once.
  SAssignNew(Combo, SARTextComboBox).OptionsSource(&Options);
  EXPECT_FALSE(First.IsValid());
  EXPECT_TRUE(Combo.IsValid());
}

TEST(GlueOnGameTypes, ATimerKeepsItsDialogAliveUntilItsCallbackReturns)
{
  FSlateTestDriver Driver;
  TSharedPtr<SDialogWidget> Dialog = SNew(SDialogWidget);
  const TWeakPtr<SDialogWidget> Weak = Dialog;
  bool bAliveDuringCall = false;
  // The callback releases the test's own reference from inside the call, so the check on the next
  // line passes only if the running timer itself holds the dialog.
  Dialog->ShowContentWithCallback(SNew(SSpacer), 0.5f, FSimpleDelegate::CreateLambda([&] {
                                    Dialog.Reset();
                                    bAliveDuringCall = Weak.IsValid();
                                  }));
  Driver.AdvanceTime(1.0);
  EXPECT_TRUE(bAliveDuringCall);
  EXPECT_FALSE(Weak.IsValid());
}

TEST(GlueOnGameTypes, TheRecordAccessorIsTheGlobalAndACopyOfItIsIndependent)
{
  EXPECT_EQ(&GetMaterialRecords(), &GMaterialRecords);
  FMaterialRecord Record;
  Record.MaterialName = u"Wall";
  GMaterialRecords.Add(Record);
  // The copy is taken while the global has one record; it must survive both its own edit and the
  // emptying of the global.
  TArray<FMaterialRecord> Copy = GetMaterialRecords();
  Copy[0].MaterialName = u"Floor";
  EXPECT_EQ(GMaterialRecords[0].MaterialName, FString(u"Wall"));
  GMaterialRecords.Empty();
  EXPECT_EQ(Copy[0].MaterialName, FString(u"Floor"));
}

TEST(GlueOnGameTypesDeathTest, AnIndexOutsideAnArrayAndANullOptionAreCaught)
{
  TArray<TSharedPtr<FString>> Options{MakeShared<FString>(u"a")};
  EXPECT_DEATH((void)Options[1], "Index");

  Options.Add(nullptr);
  // The statement runs in gtest's child process, so the driver and combo box made here never exist
  // in the parent.
  EXPECT_DEATH(
      {
        FSlateTestDriver Driver;
        TSharedPtr<SARTextComboBox> Combo;
        Driver.SetContent(SAssignNew(Combo, SARTextComboBox).OptionsSource(&Options));
        Driver.Tick();
        Combo->GetComboBox()->SetIsOpen(true);
      },
      "IsValid");
}
}  // namespace
