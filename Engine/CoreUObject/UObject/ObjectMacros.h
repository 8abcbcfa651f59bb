// The flags of objects, classes, properties, functions and packages (the engine's names and
// values), and the macros with which code declares its reflected classes and structs.
//
// A reflected class is declared in its header with GENERATED_BODY(ThisClass, SuperClass) and
// described once, in a source file, by an IMPLEMENT_UCLASS block that lists its reflected
// properties and native functions in declaration order:
//
//   UCLASS(config = Game)
//   class AMyActor : public AActor
//   {
//     GENERATED_BODY(AMyActor, AActor)
//   public:
//     UPROPERTY(EditAnywhere, BlueprintReadWrite)
//     float Speed;
//     UFUNCTION(BlueprintCallable)
//     void Jump();
//   };
//
//   IMPLEMENT_UCLASS(AMyActor, "/Script/MyGame", CLASS_RequiredAPI)
//   {
//     REFLECT_CONFIG(Game);
//     REFLECT_PROPERTY(Speed, EditAnywhere, BlueprintReadWrite);
//     REFLECT_FUNCTION(Jump, BlueprintCallable);
//   }
//
// The UCLASS/UPROPERTY/UFUNCTION/USTRUCT markers in headers carry no code; the IMPLEMENT block is
// what registers the class. Structs: GENERATED_USTRUCT_BODY(ThisStruct[, SuperStruct]) and
// IMPLEMENT_USTRUCT(ThisStruct, "/Script/Package") { REFLECT_PROPERTY(...); }.
#pragma once

#include "HAL/Platform.h"

#include <initializer_list>
#include <type_traits>

#define VR_DECLARE_FLAG_OPERATORS(Enum)                                                                 \
  constexpr Enum operator|(Enum A, Enum B)                                                              \
  {                                                                                                     \
    return static_cast<Enum>(static_cast<std::underlying_type_t<Enum>>(A) |                             \
                             static_cast<std::underlying_type_t<Enum>>(B));                             \
  }                                                                                                     \
  constexpr Enum operator&(Enum A, Enum B)                                                              \
  {                                                                                                     \
    return static_cast<Enum>(static_cast<std::underlying_type_t<Enum>>(A) &                             \
                             static_cast<std::underlying_type_t<Enum>>(B));                             \
  }                                                                                                     \
  constexpr Enum operator~(Enum A) { return static_cast<Enum>(~static_cast<std::underlying_type_t<Enum>>(A)); } \
  constexpr Enum& operator|=(Enum& A, Enum B) { return A = A | B; }                                     \
  constexpr Enum& operator&=(Enum& A, Enum B) { return A = A & B; }

/** Flags of one object. */
enum EObjectFlags : uint32
{
  RF_NoFlags = 0x00000000,
  RF_Public = 0x00000001,
  RF_Standalone = 0x00000002,
  RF_ClassDefaultObject = 0x00000010,
  RF_ArchetypeObject = 0x00000020,
  RF_Transient = 0x00000040,
  RF_PendingKill = 0x20000000,
};
VR_DECLARE_FLAG_OPERATORS(EObjectFlags)

/** Flags of a class. */
enum EClassFlags : uint32
{
  CLASS_None = 0x00000000u,
  CLASS_Abstract = 0x00000001u,
  CLASS_DefaultConfig = 0x00000002u,
  CLASS_Config = 0x00000004u,
  CLASS_Transient = 0x00000008u,
  CLASS_Native = 0x00000080u,
  CLASS_NotPlaceable = 0x00000200u,
  CLASS_PerObjectConfig = 0x00000400u,
  CLASS_EditInlineNew = 0x00001000u,
  CLASS_Const = 0x00010000u,
  CLASS_CompiledFromBlueprint = 0x00040000u,
  CLASS_MinimalAPI = 0x00080000u,
  CLASS_RequiredAPI = 0x00100000u,
  CLASS_DefaultToInstanced = 0x00200000u,
  CLASS_HasInstancedReference = 0x00800000u,
  CLASS_Deprecated = 0x02000000u,
  CLASS_GlobalUserConfig = 0x08000000u,
  CLASS_Intrinsic = 0x10000000u,
  CLASS_Constructed = 0x20000000u,
  CLASS_ConfigDoNotCheckDefaults = 0x40000000u,

  /** Flags a class passes on to the classes deriving from it. */
  CLASS_Inherit = CLASS_Transient | CLASS_DefaultConfig | CLASS_Config | CLASS_PerObjectConfig |
                  CLASS_ConfigDoNotCheckDefaults | CLASS_NotPlaceable | CLASS_Const | CLASS_HasInstancedReference |
                  CLASS_Deprecated | CLASS_DefaultToInstanced | CLASS_GlobalUserConfig,
};
VR_DECLARE_FLAG_OPERATORS(EClassFlags)

/** Flags that let a cast test a class without walking its chain; inherited by derived classes. */
enum EClassCastFlags : uint64
{
  CASTCLASS_None = 0x0000000000000000ull,
  CASTCLASS_UField = 0x0000000000000001ull,
  CASTCLASS_UStruct = 0x0000000000000008ull,
  CASTCLASS_UScriptStruct = 0x0000000000000010ull,
  CASTCLASS_UClass = 0x0000000000000020ull,
  CASTCLASS_UIntProperty = 0x0000000000000080ull,
  CASTCLASS_UFloatProperty = 0x0000000000000100ull,
  CASTCLASS_UNameProperty = 0x0000000000002000ull,
  CASTCLASS_UStrProperty = 0x0000000000004000ull,
  CASTCLASS_UProperty = 0x0000000000008000ull,
  CASTCLASS_UObjectProperty = 0x0000000000010000ull,
  CASTCLASS_UBoolProperty = 0x0000000000020000ull,
  CASTCLASS_UFunction = 0x0000000000080000ull,
  CASTCLASS_UStructProperty = 0x0000000000100000ull,
  CASTCLASS_UNumericProperty = 0x0000000001000000ull,
  CASTCLASS_UObjectPropertyBase = 0x0000000004000000ull,
  CASTCLASS_UPackage = 0x0000000400000000ull,
};
VR_DECLARE_FLAG_OPERATORS(EClassCastFlags)

/** Flags of a property (64 bits). */
enum EPropertyFlags : uint64
{
  CPF_None = 0,
  CPF_Edit = 0x0000000000000001ull,
  CPF_ConstParm = 0x0000000000000002ull,
  CPF_BlueprintVisible = 0x0000000000000004ull,
  CPF_ExportObject = 0x0000000000000008ull,
  CPF_BlueprintReadOnly = 0x0000000000000010ull,
  CPF_Parm = 0x0000000000000080ull,
  CPF_OutParm = 0x0000000000000100ull,
  CPF_ZeroConstructor = 0x0000000000000200ull,
  CPF_ReturnParm = 0x0000000000000400ull,
  CPF_Transient = 0x0000000000002000ull,
  CPF_Config = 0x0000000000004000ull,
  CPF_DisableEditOnInstance = 0x0000000000010000ull,
  CPF_EditConst = 0x0000000000020000ull,
  CPF_InstancedReference = 0x0000000000080000ull,
  CPF_IsPlainOldData = 0x0000000040000000ull,
  CPF_NoDestructor = 0x0000001000000000ull,
  /** Bit 51: set by the reflection tool for value types with a hash (numbers, names, strings and
   *  object pointers); the engine's flag-name table has no name for it. */
  CPF_Bit51 = 0x0008000000000000ull,
};
VR_DECLARE_FLAG_OPERATORS(EPropertyFlags)

/** Flags of a function. */
enum EFunctionFlags : uint32
{
  FUNC_None = 0x00000000,
  FUNC_Final = 0x00000001,
  FUNC_Native = 0x00000400,
  FUNC_Event = 0x00000800,
  FUNC_Static = 0x00002000,
  FUNC_Public = 0x00020000,
  FUNC_Private = 0x00040000,
  FUNC_Protected = 0x00080000,
  FUNC_HasOutParms = 0x00400000,
  FUNC_BlueprintCallable = 0x04000000,
  FUNC_BlueprintEvent = 0x08000000,
  FUNC_BlueprintPure = 0x10000000,
  FUNC_Const = 0x40000000,
};
VR_DECLARE_FLAG_OPERATORS(EFunctionFlags)

/** Flags of a package. */
enum EPackageFlags : uint32
{
  PKG_None = 0x00000000,
  PKG_CompiledIn = 0x00000010,
};
VR_DECLARE_FLAG_OPERATORS(EPackageFlags)

/** Whether a lookup up a class chain includes the super classes. */
namespace EIncludeSuperFlag
{
enum Type
{
  ExcludeSuper,
  IncludeSuper
};
}

// Markers of reflected declarations in headers. They carry no code: the IMPLEMENT_UCLASS and
// IMPLEMENT_USTRUCT blocks register what they mark.
#define UCLASS(...)
#define USTRUCT(...)
#define UPROPERTY(...)
#define UFUNCTION(...)

/** The specifiers an IMPLEMENT block gives a property or a function, as a header's UPROPERTY and
 *  UFUNCTION would. REFLECT_PROPERTY and REFLECT_FUNCTION take them unqualified. */
namespace ReflectSpecifier
{
enum EReflectSpecifier : uint32
{
  EditAnywhere = 1u << 0,         // editable in every details view
  VisibleAnywhere = 1u << 1,      // shown, not editable
  VisibleDefaultsOnly = 1u << 2,  // shown on the class defaults only, not editable
  BlueprintReadOnly = 1u << 3,    // Blueprints read it
  BlueprintReadWrite = 1u << 4,   // Blueprints read and write it
  BlueprintCallable = 1u << 5,    // a function Blueprints call
};

constexpr uint32 Combine(std::initializer_list<EReflectSpecifier> Specifiers)
{
  uint32 Result = 0;
  for (const EReflectSpecifier Specifier : Specifiers)
  {
    Result |= Specifier;
  }
  return Result;
}
}  // namespace ReflectSpecifier

class UClass;
class UObjectBase;
class UScriptStruct;
class FClassReflection;
class FStructReflection;

#define VR_UOBJECT_CONCAT_INNER(A, B) A##B
#define VR_UOBJECT_CONCAT(A, B) VR_UOBJECT_CONCAT_INNER(A, B)

/** Inside a reflected class: its class accessors and the names ThisClass and Super. Super must be
 *  the nearest reflected C++ base: the ThisClass seen here, before this class declares its own, is
 *  that base's (UObject names itself, as the root). */
#define GENERATED_BODY(ThisClassName, SuperClassName)                                                    \
public:                                                                                                  \
  static_assert(std::is_same_v<ThisClass, SuperClassName> ||                                             \
                    (std::is_same_v<ThisClass, UObjectBase> && std::is_same_v<SuperClassName, ThisClassName>), \
                "GENERATED_BODY: Super must be the class's direct reflected base");                      \
  using ThisClass = ThisClassName;                                                                       \
  using Super = SuperClassName;                                                                          \
  /** The class object; built on the first call, the same object afterwards. */                          \
  static UClass* StaticClass();                                                                          \
  /** The same, named by its package. */                                                                 \
  static UClass* GetPrivateStaticClass(const TCHAR* Package);                                            \
  /** The body of the IMPLEMENT_UCLASS block: the reflected properties and functions. */                 \
  static void StaticDefineReflection(FClassReflection& Reflection);                                      \
                                                                                                         \
private:                                                                                                 \
  using ReflectedSelf = ThisClassName;                                                                   \
                                                                                                         \
public:

#define VR_USTRUCT_BODY_1(ThisStructName)                                                                \
public:                                                                                                  \
  using ThisStruct = ThisStructName;                                                                     \
  using ReflectedSuper = void;                                                                           \
  VR_USTRUCT_BODY_COMMON(ThisStructName)

#define VR_USTRUCT_BODY_2(ThisStructName, SuperStructName)                                               \
public:                                                                                                  \
  static_assert(std::is_same_v<ThisStruct, SuperStructName>,                                             \
                "GENERATED_USTRUCT_BODY: the super struct must be the struct's direct reflected base");  \
  using ThisStruct = ThisStructName;                                                                     \
  using ReflectedSuper = SuperStructName;                                                                \
  VR_USTRUCT_BODY_COMMON(ThisStructName)

#define VR_USTRUCT_BODY_COMMON(ThisStructName)                                                           \
  /** The struct object, built (with its properties) on first use. */                                    \
  static UScriptStruct* StaticStruct();                                                                  \
  static void StaticDefineReflection(FStructReflection& Reflection);                                     \
                                                                                                         \
private:                                                                                                 \
  using ReflectedSelf = ThisStructName;                                                                  \
                                                                                                         \
public:

#define VR_USTRUCT_BODY_SELECT(_1, _2, Macro, ...) Macro

/** Inside a reflected struct: GENERATED_USTRUCT_BODY(ThisStruct) or (ThisStruct, SuperStruct). */
#define GENERATED_USTRUCT_BODY(...) \
  VR_USTRUCT_BODY_SELECT(__VA_ARGS__, VR_USTRUCT_BODY_2, VR_USTRUCT_BODY_1, unused)(__VA_ARGS__)

/** In one source file: registers the class with the object system and opens the block that lists
 *  its reflected properties and functions. DeclaredFlags are the class's own flags (for example
 *  CLASS_RequiredAPI, or CLASS_Config | CLASS_Transient on an engine class); the rest is derived
 *  from the base class and the properties when the class is constructed. */
#define IMPLEMENT_UCLASS(ClassName, PackageName, DeclaredFlags)                                          \
  UClass* ClassName::GetPrivateStaticClass(const TCHAR* Package)                                         \
  {                                                                                                      \
    static UClass* PrivateStaticClass = nullptr;                                                         \
    if (!PrivateStaticClass)                                                                             \
    {                                                                                                    \
      ::UObjectCompiledIn::CreateNativeClass<ClassName>(PrivateStaticClass, TEXT(#ClassName) + 1, Package, \
                                                        static_cast<EClassFlags>(DeclaredFlags));         \
    }                                                                                                    \
    return PrivateStaticClass;                                                                           \
  }                                                                                                      \
  UClass* ClassName::StaticClass() { return GetPrivateStaticClass(TEXT(PackageName)); }                   \
  static ::UObjectCompiledIn::FClassRegistrant VR_UOBJECT_CONCAT(GCompiledInClass_, ClassName)(          \
      &ClassName::StaticClass, TEXT(#ClassName));                                                        \
  void ClassName::StaticDefineReflection([[maybe_unused]] FClassReflection& Reflection)

/** In one source file: registers the struct and opens the block that lists its reflected
 *  properties. */
#define IMPLEMENT_USTRUCT(StructName, PackageName)                                                       \
  UScriptStruct* StructName::StaticStruct()                                                              \
  {                                                                                                      \
    static UScriptStruct* PrivateStaticStruct = nullptr;                                                 \
    if (!PrivateStaticStruct)                                                                            \
    {                                                                                                    \
      ::UObjectCompiledIn::CreateNativeStruct<StructName>(PrivateStaticStruct, TEXT(#StructName) + 1,    \
                                                          TEXT(PackageName));                            \
    }                                                                                                    \
    return PrivateStaticStruct;                                                                          \
  }                                                                                                      \
  static ::UObjectCompiledIn::FStructRegistrant VR_UOBJECT_CONCAT(GCompiledInStruct_, StructName)(       \
      &StructName::StaticStruct, TEXT(#StructName));                                                     \
  void StructName::StaticDefineReflection([[maybe_unused]] FStructReflection& Reflection)

/** In an IMPLEMENT block: one reflected property, a member of the class or struct, with its
 *  specifiers (EditAnywhere, VisibleAnywhere, VisibleDefaultsOnly, BlueprintReadOnly,
 *  BlueprintReadWrite). List them in declaration order. */
#define REFLECT_PROPERTY(MemberName, ...)                                                                \
  Reflection.AddProperty(TEXT(#MemberName), &ReflectedSelf::MemberName, [] {                             \
    using namespace ::ReflectSpecifier;                                                                       \
    return ::ReflectSpecifier::Combine({__VA_ARGS__});                                                        \
  }())

/** In an IMPLEMENT_UCLASS block: a native function without parameters or result that Blueprints
 *  call by name (specifier BlueprintCallable). Its thunk finishes the (empty) parameter stream and
 *  calls the member on the object it is invoked on. */
#define REFLECT_FUNCTION(MemberName, ...)                                                                \
  Reflection.AddNativeFunction(                                                                          \
      TEXT(#MemberName),                                                                                 \
      [](UObject* Context, FFrame& Stack, [[maybe_unused]] void* const Result) {                         \
        P_FINISH;                                                                                        \
        static_cast<ReflectedSelf*>(Context)->MemberName();                                              \
      },                                                                                                 \
      [] {                                                                                               \
        using namespace ::ReflectSpecifier;                                                                   \
        return ::ReflectSpecifier::Combine({__VA_ARGS__});                                                    \
      }())

/** In an IMPLEMENT_UCLASS block: the configuration name the class declares (config=Name). */
#define REFLECT_CONFIG(ConfigName) Reflection.SetConfigName(TEXT(#ConfigName))

/** In an IMPLEMENT_UCLASS block: cast flags the class adds (engine classes only). */
#define REFLECT_CAST_FLAGS(Flags) Reflection.AddCastFlags(Flags)
