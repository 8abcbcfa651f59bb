// Delegate types of the widgets' events.
#pragma once

#include "Delegates/Delegate.h"
#include "Input/Reply.h"

/** A button was clicked; the reply says whether the click was handled. */
DECLARE_DELEGATE_RetVal(FReply, FOnClicked);
