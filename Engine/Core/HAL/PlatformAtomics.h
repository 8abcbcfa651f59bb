// FPlatformAtomics: the engine's interlocked operations on 32- and 64-bit integers, each a full
// barrier. Increment and Decrement return the new value; Exchange and CompareExchange the value
// before the call.
#pragma once

#include "HAL/Platform.h"

struct FPlatformAtomics
{
  static int32 InterlockedIncrement(volatile int32* Value) { return __atomic_add_fetch(Value, 1, __ATOMIC_SEQ_CST); }
  static int64 InterlockedIncrement(volatile int64* Value) { return __atomic_add_fetch(Value, 1, __ATOMIC_SEQ_CST); }

  static int32 InterlockedDecrement(volatile int32* Value) { return __atomic_sub_fetch(Value, 1, __ATOMIC_SEQ_CST); }
  static int64 InterlockedDecrement(volatile int64* Value) { return __atomic_sub_fetch(Value, 1, __ATOMIC_SEQ_CST); }

  static int32 InterlockedExchange(volatile int32* Value, int32 Exchange)
  {
    return __atomic_exchange_n(Value, Exchange, __ATOMIC_SEQ_CST);
  }
  static int64 InterlockedExchange(volatile int64* Value, int64 Exchange)
  {
    return __atomic_exchange_n(Value, Exchange, __ATOMIC_SEQ_CST);
  }

  // Stores Exchange when *Dest equals Comparand.
  static int32 InterlockedCompareExchange(volatile int32* Dest, int32 Exchange, int32 Comparand)
  {
    __atomic_compare_exchange_n(Dest, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comparand;
  }
  static int64 InterlockedCompareExchange(volatile int64* Dest, int64 Exchange, int64 Comparand)
  {
    __atomic_compare_exchange_n(Dest, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comparand;
  }
};
