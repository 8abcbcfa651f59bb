/*
 * Schedules a timer's next run, then calls its delegate if one is still bound.
 */
#include "Application/ActiveTimerHandle.h"

EActiveTimerReturnType FActiveTimerHandle::Execute(double CurrentTime, float DeltaTime)
{
  // Counted from the present tick, so missed periods are not made up: a 0.5 second timer run at
  // 2.2 is next due at 2.7.
  NextExecutionTime = CurrentTime + ExecutionPeriod;
  if (!TimerFunction.IsBound())
  {
    return EActiveTimerReturnType::Stop;
  }
  return TimerFunction.Execute(CurrentTime, DeltaTime);
}
