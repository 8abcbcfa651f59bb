/*
 * Keeps named shutdown steps in one ordered list, created on first use and shared by adding,
 * removing and broadcasting.
 */
#include "Misc/CoreDelegates.h"

#include "Containers/Array.h"
#include "Templates/Pair.h"

namespace
{
TArray<TPair<FName, TFunction<void()>>>& PreExitSteps()
{
  static TArray<TPair<FName, TFunction<void()>>> Steps;
  return Steps;
}
}  // namespace

void FCoreDelegates::AddOnPreExit(FName Name, TFunction<void()> Step)
{
  for (TPair<FName, TFunction<void()>>& Entry : PreExitSteps())
  {
    if (Entry.Key == Name)
    {
      // The replacement keeps the old step's place in the order.
      Entry.Value = std::move(Step);
      return;
    }
  }
  PreExitSteps().Add(TPair<FName, TFunction<void()>>(Name, std::move(Step)));
}

void FCoreDelegates::RemoveOnPreExit(FName Name)
{
  TArray<TPair<FName, TFunction<void()>>>& Steps = PreExitSteps();
  for (int32 Index = Steps.Num() - 1; Index >= 0; --Index)
  {
    if (Steps[Index].Key == Name)
    {
      Steps.RemoveAt(Index);
    }
  }
}

void FCoreDelegates::BroadcastOnPreExit()
{
  // Moved out first, so steps may add or remove entries without disturbing this loop; such changes
  // affect only a later broadcast.
  TArray<TPair<FName, TFunction<void()>>> Steps = std::move(PreExitSteps());
  PreExitSteps().Reset();
  for (TPair<FName, TFunction<void()>>& Entry : Steps)
  {
    if (Entry.Value)
    {
      Entry.Value();
    }
  }
}
