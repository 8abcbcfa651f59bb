// The frame of one call.
#include "UObject/Stack.h"

#include "Containers/StringConv.h"
#include "Misc/AssertionMacros.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

// Starts a call's read cursor at the function's first input parameter, skipping the return value,
// and refuses to finish while the cursor still names one.
FFrame::FFrame(UObject* InObject, UFunction* InNode, void* InLocals)
    : Object(InObject), Node(InNode), Locals(static_cast<uint8*>(InLocals)), NextParameter(nullptr)
{
  for (TFieldIterator<UProperty> It(InNode, EFieldIteratorFlags::ExcludeSuper); It; ++It)
  {
    if (It->HasAnyPropertyFlags(CPF_Parm) && !It->HasAnyPropertyFlags(CPF_ReturnParm))
    {
      NextParameter = *It;
      break;
    }
  }
}

void FFrame::Finish()
{
  // A function without inputs passes at once, because its cursor was null from the start.
  checkf(NextParameter == nullptr, "the thunk of %s finished without reading its parameters",
         ToUtf8(Node->GetName()).c_str());
  bFinished = true;
}
