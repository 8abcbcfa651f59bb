// The macros that declare single-cast delegate types: DECLARE_DELEGATE[_RetVal][_<N>Params].
// Each names a TBaseDelegate of that signature (include Delegates/Delegate.h to use them).
#pragma once

// Turns a delegate signature into a type alias: each macro expands to a using declaration for
// TBaseDelegate, with the return type first and the parameter types after it. The template is only
// declared here, so creating a delegate object needs its definition. Because these are aliases,
// two names declared with the same signature are one and the same type.
template <typename RetType, typename... ParamTypes>
class TBaseDelegate;

#define DECLARE_DELEGATE(DelegateName) using DelegateName = TBaseDelegate<void>
// The preprocessor splits arguments at bare commas, so a type such as TMap<A, B> needs an alias of
// its own before it is passed.
#define DECLARE_DELEGATE_OneParam(DelegateName, Param1Type) using DelegateName = TBaseDelegate<void, Param1Type>
#define DECLARE_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type) \
  using DelegateName = TBaseDelegate<void, Param1Type, Param2Type>
#define DECLARE_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type) \
  using DelegateName = TBaseDelegate<void, Param1Type, Param2Type, Param3Type>
#define DECLARE_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) \
  using DelegateName = TBaseDelegate<void, Param1Type, Param2Type, Param3Type, Param4Type>

#define DECLARE_DELEGATE_RetVal(RetValType, DelegateName) using DelegateName = TBaseDelegate<RetValType>
#define DECLARE_DELEGATE_RetVal_OneParam(RetValType, DelegateName, Param1Type) \
  using DelegateName = TBaseDelegate<RetValType, Param1Type>
#define DECLARE_DELEGATE_RetVal_TwoParams(RetValType, DelegateName, Param1Type, Param2Type) \
  using DelegateName = TBaseDelegate<RetValType, Param1Type, Param2Type>
#define DECLARE_DELEGATE_RetVal_ThreeParams(RetValType, DelegateName, Param1Type, Param2Type, Param3Type) \
  using DelegateName = TBaseDelegate<RetValType, Param1Type, Param2Type, Param3Type>
#define DECLARE_DELEGATE_RetVal_FourParams(RetValType, DelegateName, Param1Type, Param2Type, Param3Type, Param4Type) \
  using DelegateName = TBaseDelegate<RetValType, Param1Type, Param2Type, Param3Type, Param4Type>
