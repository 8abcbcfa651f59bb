// Declarations whose Super is not the real C++ base; each case must fail to compile with
// GENERATED_BODY's message. Built only by the suite's compile checks (VR_WRONG_SUPER selects one).
#include "UObject/Object.h"

class UFirst : public UObject
{
  GENERATED_BODY(UFirst, UObject)
};

#if VR_WRONG_SUPER == 1
// Super names a class that is no base at all.
class UUnrelated : public UObject
{
  GENERATED_BODY(UUnrelated, UFirst)
};
#elif VR_WRONG_SUPER == 2
// Super skips the direct base.
class USecond : public UFirst
{
  GENERATED_BODY(USecond, UObject)
};
#endif
