// FFrame: the call of one function by ProcessEvent: the object, the function and its parameter
// block. A native thunk reads its parameters from it and finishes it (P_FINISH) before it calls
// the member.
#pragma once

#include "HAL/Platform.h"

class UFunction;
class UObject;
class UProperty;

class FFrame
{
public:
  FFrame(UObject* InObject, UFunction* InNode, void* InLocals);

  UObject* Object;
  UFunction* Node;
  /** The parameter block (null for a function without parameters). */
  uint8* Locals;

  /** Ends reading the parameters: every parameter must have been read (a thunk that read fewer
   *  was made for another signature). */
  void Finish();
  bool IsFinished() const { return bFinished; }

private:
  UProperty* NextParameter;
  bool bFinished = false;
};

#define P_FINISH Stack.Finish()
