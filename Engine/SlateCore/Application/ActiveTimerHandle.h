// An active timer of a widget: a delegate the application's tick runs once the period has passed
// since registration (or since its last run), until the delegate answers Stop or the timer is
// unregistered. The widget owns its timers, so a destroyed widget's timers never run.
#pragma once

#include "Delegates/Delegate.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

/** The timer's callback: the application's current time and the frame's delta time. */
DECLARE_DELEGATE_RetVal_TwoParams(EActiveTimerReturnType, FWidgetActiveTimerDelegate, double, float);

class FActiveTimerHandle
{
public:
  FActiveTimerHandle(float InExecutionPeriod, FWidgetActiveTimerDelegate InTimerFunction, double InNextExecutionTime)
      : ExecutionPeriod(InExecutionPeriod), NextExecutionTime(InNextExecutionTime), TimerFunction(std::move(InTimerFunction))
  {
  }

  float GetExecutionPeriod() const { return ExecutionPeriod; }
  double GetNextExecutionTime() const { return NextExecutionTime; }
  bool IsPendingExecution(double CurrentTime) const { return CurrentTime >= NextExecutionTime; }

  /** Runs the callback and schedules the next run one period from now. A callback whose bound object
   *  is gone counts as Stop. */
  EActiveTimerReturnType Execute(double CurrentTime, float DeltaTime);

private:
  friend class SWidget;
  friend class FSlateApplication;

  float ExecutionPeriod;
  double NextExecutionTime;
  FWidgetActiveTimerDelegate TimerFunction;
  /** The widget that registered the timer. */
  TWeakPtr<SWidget> OwnerWidget;
  /** Order of registration: timers due in the same tick run in this order. */
  uint64 Sequence = 0;
  bool bRegistered = false;
};
