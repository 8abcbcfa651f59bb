// Calls by name: FindFunction, then ProcessEvent with a parameter block that must match the
// function's parameters (size and types) before a native thunk or a script handler sees it.
#include "CoreUObjectTestEnvironment.h"
#include "CoreUObjectTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Calls functions by name on one ATestCharacter and checks what reached the other side. SetUp
// registers script handlers that turn each received call into a line of text in Calls, and the
// tests compare those lines with what they passed to ProcessEvent. The structs here are the
// parameter blocks: some match a function's parameters, others differ from them only in size, type
// or order. Refused calls must leave Calls or the native counter unchanged and are recognised by
// their log text. The last test uses the same actor to check which properties scripts may read and
// write.
struct FHbaoParms
{
  float Radius;
  float Intensity;
};

// The int32 takes bytes 0 to 3 and the bool byte 4, and alignment pads the struct to 8 bytes. That
// padded size is the one the refusal log gives for SoundChange.
struct FSoundParms
{
  int32 Track;
  bool bPlay;
};

struct FTextParms
{
  FString Text;
  FName Tag;
};

// Has the same 8 bytes as the two floats of Hbaoset, so a check of the size alone would let it
// through.
struct FTwoInts
{
  int32 A;
  int32 B;
};

// FSoundParms with its members swapped. Padding after the bool puts the int32 at offset 4 and the
// size is again 8, so only the order of the types tells the two apart.
struct FBoolThenInt
{
  bool bFirst;
  int32 Second;
};

/** Registers the handlers the test Blueprint names and records what they receive. */
class ProcessEventTest : public testing::Test
{
protected:
  // The handlers capture this and live in a registry that outlasts the fixture, so each name
  // registered here must also be in TearDown's list. The class is loaded last; if that fails, the
  // assertion leaves SetUp before an actor is made.
  void SetUp() override
  {
    FScriptRegistry& Registry = FScriptRegistry::Get();
    Registry.RegisterHandler(FName(TEXT("Test.SetCanTeleport")), [this](const FScriptCall& Call) {
      Record(Call, std::string("setCanTeleport(") + (Call.GetParam<bool>(0) ? "true" : "false") + ")");
    });
    Registry.RegisterHandler(FName(TEXT("Test.Hbaoset")), [this](const FScriptCall& Call) {
      // Reads one parameter by name and the other by index, so both ways of access are covered.
      // One decimal hides the rounding of 2.8f.
      Record(Call, "Hbaoset(" + ToUtf8(FString::Printf(TEXT("%.1f"), Call.GetParam<float>(FName(TEXT("Radius"))))) + ", " +
                       ToUtf8(FString::Printf(TEXT("%.1f"), Call.GetParam<float>(1))) + ")");
    });
    Registry.RegisterHandler(FName(TEXT("Test.SoundChange")), [this](const FScriptCall& Call) {
      Record(Call, "SoundChange(" + std::to_string(Call.GetParam<int32>(0)) + ", " +
                       (Call.GetParam<bool>(FName(TEXT("bPlay"))) ? "true" : "false") + ")");
    });
    Registry.RegisterHandler(FName(TEXT("Test.ShowText")), [this](const FScriptCall& Call) {
      Record(Call, "ShowText(" + ToUtf8(Call.GetParam<FString>(0)) + ", " +
                       ToUtf8(Call.GetParam<FName>(1).ToString()) + ")");
    });
    Registry.RegisterHandler(FName(TEXT("Test.StartCapturePano")),
                             [this](const FScriptCall& Call) { Record(Call, "StartCapturePano()"); });

    Class = LoadClass<ATestCharacter>(nullptr, TEXT("/Game/Blueprints/BP_TestCharacter.BP_TestCharacter_C"));
    ASSERT_NE(Class, nullptr);
    Actor = NewObject<ATestCharacter>(nullptr, Class);
  }

  // A handler left registered would keep a pointer to a destroyed fixture, and a later call by
  // that name would use it.
  void TearDown() override
  {
    for (const TCHAR* Name : {TEXT("Test.SetCanTeleport"), TEXT("Test.Hbaoset"), TEXT("Test.SoundChange"),
                              TEXT("Test.ShowText"), TEXT("Test.StartCapturePano")})
    {
      FScriptRegistry::Get().UnregisterHandler(FName(Name));
    }
    DestroyObject(Actor);
  }

  void Record(const FScriptCall& Call, const std::string& What)
  {
    // A wrong object is reported without ending the handler, so the call is still recorded and the
    // comparison of Calls stays meaningful.
    EXPECT_EQ(Call.Self, Actor);
    Calls.push_back(What);
  }

  UFunction* Find(const TCHAR* Name) const { return Actor->FindFunction(FName(Name)); }

  UClass* Class = nullptr;
  ATestCharacter* Actor = nullptr;
  // Handler calls in the order they ran. Each test gets a new fixture, so the list starts empty.
  std::vector<std::string> Calls;
};
}  // namespace

TEST_F(ProcessEventTest, NativeFunctionRunsItsMemberOnTheObject)
{
  UFunction* Activate = Find(TEXT("Activate"));
  ASSERT_NE(Activate, nullptr);
  Actor->ProcessEvent(Activate, nullptr);
  Actor->ProcessEvent(Activate, nullptr);
  EXPECT_EQ(Actor->ActivateCalls, 2);

  FLogCapture Log;
  // A function without parameters accepts only a null block. The refusal must come before the
  // member runs, so the counter stays at 2.
  bool Unexpected = true;
  Actor->ProcessEvent(Activate, &Unexpected);
  EXPECT_EQ(Actor->ActivateCalls, 2);
  EXPECT_TRUE(Log.Contains("refused a parameter block (bool) of 1 bytes")) << Log.All();
}

TEST_F(ProcessEventTest, ScriptFunctionRunsItsHandlerWithTheBlock)
{
  // For a single parameter the address of a plain variable serves as the block; no struct is
  // needed.
  bool bCanTeleport = true;
  Actor->ProcessEvent(Find(TEXT("setCanTeleport")), &bCanTeleport);
  FHbaoParms Hbao{2.8f, 1.5f};
  Actor->ProcessEvent(Find(TEXT("Hbaoset")), &Hbao);
  FSoundParms Sound{3, true};
  Actor->ProcessEvent(Find(TEXT("SoundChange")), &Sound);
  FTextParms Text{FString(TEXT("读取地图名称为空！")), FName(TEXT("Notice"))};
  Actor->ProcessEvent(Find(TEXT("ShowText")), &Text);
  Actor->ProcessEvent(Find(TEXT("StartCapturePano")), nullptr);

  // Compares the whole list, so a missing, repeated or reordered call fails as well as a wrong
  // value.
  EXPECT_EQ(Calls, (std::vector<std::string>{"setCanTeleport(true)", "Hbaoset(2.8, 1.5)", "SoundChange(3, true)",
                                             "ShowText(读取地图名称为空！, Notice)", "StartCapturePano()"}));
}

TEST_F(ProcessEventTest, AMismatchedBlockIsRefusedWithALogAndNothingRuns)
{
  FLogCapture Log;
  bool OneBool = true;
  FTwoInts TwoInts{1, 2};
  // Used in two ways below. Its address is a pointer to an array of three floats, 12 bytes, while
  // the bare name decays to a pointer to one float, 4 bytes. The block's description follows the
  // static type of the pointer, not the storage behind it.
  float ThreeFloats[3] = {1.0f, 2.0f, 3.0f};
  FBoolThenInt BoolThenInt{true, 3};
  FHbaoParms Hbao{2.8f, 1.5f};

  Actor->ProcessEvent(Find(TEXT("Hbaoset")), &OneBool);          // too small
  Actor->ProcessEvent(Find(TEXT("Hbaoset")), &TwoInts);          // same size, other types
  Actor->ProcessEvent(Find(TEXT("Hbaoset")), &ThreeFloats);      // too large
  Actor->ProcessEvent(Find(TEXT("Hbaoset")), nullptr);           // no block at all
  Actor->ProcessEvent(Find(TEXT("SoundChange")), &BoolThenInt);  // members swapped
  Actor->ProcessEvent(Find(TEXT("StartCapturePano")), &Hbao);    // takes nothing
  Actor->ProcessEvent(Find(TEXT("setCanTeleport")), ThreeFloats);  // decays to one float

  EXPECT_TRUE(Calls.empty());
  EXPECT_TRUE(Log.Contains("Hbaoset takes (float, float), 8 bytes; refused a parameter block (bool) of 1 bytes"))
      << Log.All();
  EXPECT_TRUE(Log.Contains("refused a parameter block (int32, int32) of 8 bytes"));
  EXPECT_TRUE(Log.Contains("refused a parameter block (float, float, float) of 12 bytes"));
  // A null pointer is described as an empty block, which is right for StartCapturePano but not for
  // Hbaoset with its 8 bytes.
  EXPECT_TRUE(Log.Contains("refused a parameter block () of 0 bytes"));
  EXPECT_TRUE(Log.Contains("SoundChange takes (int32, bool), 8 bytes; refused a parameter block (bool, int32)"));
  EXPECT_TRUE(Log.Contains("StartCapturePano takes (), 0 bytes"));
  EXPECT_TRUE(Log.Contains("setCanTeleport takes (bool), 1 bytes; refused a parameter block (float) of 4 bytes"));
}

TEST_F(ProcessEventTest, AFunctionWithoutARegisteredHandlerDoesNothing)
{
  FLogCapture Log;
  bool bHidden = true;
  // The function exists and the bool fits it, so the call gets past the block check and stops only
  // at the missing handler.
  Actor->ProcessEvent(Find(TEXT("HiddenMesh")), &bHidden);
  // A null function, which is what a failed lookup would pass on, is logged and otherwise ignored.
  Actor->ProcessEvent(nullptr, nullptr);
  EXPECT_TRUE(Calls.empty());
  EXPECT_TRUE(Log.Contains("has no registered handler 'Test.NotRegistered'")) << Log.All();
  EXPECT_TRUE(Log.Contains("without a function"));
}

TEST_F(ProcessEventTest, BlueprintsReadAndWriteOnlyWhatTheirFlagsAllow)
{
  FLogCapture Log;
  float Value = 0.0f;
  EXPECT_TRUE(ScriptGetProperty(Actor, FName(TEXT("TurnRate")), Value));
  EXPECT_FLOAT_EQ(Value, 45.0f);
  // Reading and writing are separate rights: TurnRate can be read, but the write returns false and
  // the member keeps 45.
  EXPECT_FALSE(ScriptSetProperty(Actor, FName(TEXT("TurnRate")), 10.0f));
  EXPECT_FLOAT_EQ(Actor->TurnRate, 45.0f);

  EXPECT_TRUE(ScriptSetProperty(Actor, FName(TEXT("TimeTick")), 0.25f));
  EXPECT_TRUE(ScriptGetProperty(Actor, FName(TEXT("TimeTick")), Value));
  EXPECT_FLOAT_EQ(Value, 0.25f);

  int32 AsInt = 7;
  // TimeTick is a float, so reading it into an int32 fails without converting. The output is left
  // alone, which the 7 shows.
  EXPECT_FALSE(ScriptGetProperty(Actor, FName(TEXT("TimeTick")), AsInt));
  EXPECT_EQ(AsInt, 7);
  FString Label;
  EXPECT_TRUE(ScriptSetProperty(Actor, FName(TEXT("Label")), FString(TEXT("速度"))));
  EXPECT_TRUE(ScriptGetProperty(Actor, FName(TEXT("Label")), Label));
  EXPECT_EQ(Label, FString(TEXT("速度")));

  // Object properties are read through a plain UObject pointer, whatever the member's own pointer
  // type.
  UObject* Camera = nullptr;
  EXPECT_TRUE(ScriptGetProperty(Actor, FName(TEXT("Camera")), Camera));
  EXPECT_EQ(Camera, Actor->Camera);
  EXPECT_FALSE(ScriptGetProperty(Actor, FName(TEXT("Mesh")), Camera));  // not visible to Blueprints
  EXPECT_TRUE(Log.Contains("TurnRate is read-only for Blueprints"));
  EXPECT_TRUE(Log.Contains("has no property Mesh that Blueprints can see"));
}
