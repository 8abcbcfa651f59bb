// What a bound delegate holds: a handle naming the binding, the kind of binding, and the interface
// every bound target (function, member of an object, functor) implements for its signature.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UniquePtr.h"

#include <atomic>

/** Names one binding. Copies of a delegate keep its handle; every new binding draws a new one. */
class FDelegateHandle
{
public:
  enum EGenerateNewHandleType
  {
    GenerateNewHandle
  };

  FDelegateHandle() = default;
  explicit FDelegateHandle(EGenerateNewHandleType) : ID(GenerateNewID()) {}

  bool IsValid() const { return ID != 0; }
  void Reset() { ID = 0; }

  friend bool operator==(const FDelegateHandle&, const FDelegateHandle&) = default;

private:
  static uint64 GenerateNewID()
  {
    static std::atomic<uint64> LastID{0};
    return ++LastID;
  }

  uint64 ID = 0;
};

/** The kind of a binding, with the engine's values. */
enum class EDelegateInstanceType : uint8
{
  SharedPointerMethod = 0,
  RawMethod = 2,
  UObjectMethod = 4,
  Raw = 5,  // a static function
  Functor = 6,
};

class IDelegateInstance
{
public:
  virtual ~IDelegateInstance() = default;

  virtual EDelegateInstanceType GetType() const = 0;
  /** The bound object while it lives; null for functions and functors or once the object is gone. */
  virtual const void* GetRawUserObject() const = 0;
  virtual bool HasSameObject(const void* UserObject) const = 0;
  /** False once the bound object is gone: executing then would call into a dead object. */
  virtual bool IsSafeToExecute() const = 0;
  virtual FDelegateHandle GetHandle() const = 0;
};

template <typename FuncType>
class IBaseDelegateInstance;

template <typename RetType, typename... ParamTypes>
class IBaseDelegateInstance<RetType(ParamTypes...)> : public IDelegateInstance
{
public:
  /** A copy with the same target, payload and handle. */
  virtual TUniquePtr<IBaseDelegateInstance> CreateCopy() const = 0;
  /** Calls the target with the arguments, then the payload; fatal when the target is gone. */
  virtual RetType Execute(ParamTypes... Params) const = 0;
  /** Calls the target when it is still there (the result, if any, is dropped); says whether it did. */
  virtual bool ExecuteIfSafe(ParamTypes... Params) const = 0;
};
