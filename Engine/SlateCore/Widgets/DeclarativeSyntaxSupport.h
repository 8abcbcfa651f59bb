// The declarative syntax: a widget declares its argument record with SLATE_BEGIN_ARGS ...
// SLATE_END_ARGS and the argument macros, and is created in one statement:
//   SNew(SBox).WidthOverride(300)[ SNew(SImage).Image(Brush) ]
//   SAssignNew(Member, SButton).OnClicked(this, &SPanel::OnOkClicked)
// SNew allocates the widget, gives it to a shared reference and records the debug information;
// SAssignNew also stores it in the target; then the common arguments are applied and the widget's
// Construct runs last.
#pragma once

#include "Containers/Array.h"
#include "Internationalization/Text.h"
#include "Misc/Attribute.h"
#include "Templates/SharedPointer.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

#include <tuple>
#include <type_traits>
#include <utility>

/** A slot argument: the null widget until the creator fills it. */
struct TAlwaysValidWidget
{
  // Starts the slot on the shared null widget because a shared reference cannot be empty. A
  // widget's Construct can therefore use a slot argument without asking whether the creator filled
  // it: an unfilled slot simply gives it the null widget as content.
  TAlwaysValidWidget() : Widget(SNullWidget::NullWidget) {}
  // Written by the operator[] of the slot accessor, or of the record itself for a default slot.
  // The record holds its own reference to the child, which goes away with the record at the end of
  // the creating statement, so the widget has to take over the child in its Construct.
  TSharedRef<SWidget> Widget;
};

/** What SLATE_NAMED_SLOT's accessor returns: Name()[ Child ] fills the slot. */
template <class DeclarationType>
struct NamedSlotProperty
{
  // Binds to the record and to one of its slots without copying either. The accessor made by
  // SLATE_NAMED_SLOT passes the record through Me(), so the owner is the widget's full argument
  // type and not its common base.
  NamedSlotProperty(DeclarationType& InOwnerDeclaration, TAlwaysValidWidget& InSlotContent)
      : OwnerDeclaration(InOwnerDeclaration), SlotContent(InSlotContent)
  {
  }

  // Fills the slot and hands back the record instead of this helper, so the argument chain can go
  // on after the closing bracket. In SNew(W).Name()[ A ].Tag(T), Name() makes the helper, [ A ]
  // stores A in the record's _Name and returns the record, and Tag is then called on that same
  // record.
  DeclarationType& operator[](const TSharedRef<SWidget>& InChild)
  {
    // Replaces whatever the slot held. If a slot is filled twice in one statement the last child
    // stays, and the record drops its reference to the earlier one.
    SlotContent.Widget = InChild;
    return OwnerDeclaration;
  }

  // Both members are references into the record, so the helper is valid just as long as the record
  // is. It is meant to live inside one statement; do not keep it in a variable that outlasts the
  // record.
  DeclarationType& OwnerDeclaration;
  TAlwaysValidWidget& SlotContent;
};

/** The slots given to a panel's record with operator+. The panel takes them over in Construct;
 *  slots of a record that was never used are deleted with it. */
template <class SlotType>
class TSlateSlotList
{
public:
  // Has to be spelled out, because declaring a copy constructor, even a deleted one, stops the
  // language from supplying a default constructor, and the record needs one for its Slots member.
  TSlateSlotList() = default;
  // The list owns raw pointers, so a copy would make two lists delete the same slots. Deleting the
  // copy also leaves the list without a move, and a record that contains one can be neither copied
  // nor moved. That is why such a record travels by reference through the setters, operator+ and
  // Construct.
  TSlateSlotList(const TSlateSlotList&) = delete;
  TSlateSlotList& operator=(const TSlateSlotList&) = delete;
  // Frees the slots that are still in the list when the record dies at the end of the creating
  // statement. After Release the list is empty and the loop does nothing, so slots that a panel
  // took over are not touched here.
  ~TSlateSlotList()
  {
    for (SlotType* Slot : Slots)
    {
      // Each slot must come from new and must be in the list once: deleting a slot on the stack,
      // or the same slot twice, is undefined behaviour.
      delete Slot;
    }
  }

  // Takes ownership of the slot. The operator+ of a panel's record takes a reference and passes
  // its address here, so the expression to the right of the + has to yield a heap slot that nobody
  // else will delete.
  void Add(SlotType* Slot) { Slots.Add(Slot); }
  // Counts the slots not yet handed over, so a panel that needs the number should read it before
  // Release or use the size of the released array. With three slots added this gives 3 before
  // Release and 0 after it.
  int32 Num() const { return Slots.Num(); }

  /** Hands the slots over to the caller, in the order they were added. */
  TArray<SlotType*> Release() const
  {
    // Construct receives the record as a const reference, yet the panel has to take the slots out
    // of it. Release is therefore const and moves from a mutable array. The caller becomes the
    // owner of the returned pointers and must delete them; a second call returns an empty array.
    TArray<SlotType*> Released = std::move(Slots);
    // Makes the emptiness explicit instead of relying on the state a move leaves behind. If the
    // pointers stayed here, the destructor would delete slots that the panel already owns.
    Slots.Reset();
    return Released;
  }

private:
  // Mutable for the sake of Release, which empties the array through a const record. Each pointer
  // in it is owned by the list until then.
  mutable TArray<SlotType*> Slots;
};

// The setter forms of an attribute: a value or TAttribute, a getter of a shared object (by
// reference or by pointer, typically this) with payload values, a static function, a functor, a
// member of a raw object or of an object-system object.
#define SLATE_PRIVATE_ATTRIBUTE_FUNCTION(AttrType, AttrName)                                                                      \
  WidgetArgsType& AttrName(const TAttribute<AttrType>& InAttribute)                                                              \
  {                                                                                                                              \
    _##AttrName = InAttribute;                                                                                                   \
    return this->Me();                                                                                                           \
  }                                                                                                                              \
  template <class UserClass, typename... VarTypes>                                                                               \
  WidgetArgsType& AttrName(const TSharedRef<UserClass>& InUserObject,                                                            \
                           std::type_identity_t<typename TAttribute<AttrType>::FGetter::template TConstMethodPtr<UserClass, VarTypes...>> \
                               InFunc,                                                                                           \
                           VarTypes... Vars)                                                                                     \
  {                                                                                                                              \
    _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateSP(InUserObject, InFunc, std::move(Vars)...)); \
    return this->Me();                                                                                                           \
  }                                                                                                                              \
  template <class UserClass, typename... VarTypes>                                                                               \
    requires(!std::is_const_v<UserClass>)                                                                                        \
  WidgetArgsType& AttrName(const TSharedRef<UserClass>& InUserObject,                                                            \
                           std::type_identity_t<typename TAttribute<AttrType>::FGetter::template TMethodPtr<UserClass, VarTypes...>> InFunc, \
                           VarTypes... Vars)                                                                                     \
  {                                                                                                                              \
    _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateSP(InUserObject, InFunc, std::move(Vars)...)); \
    return this->Me();                                                                                                           \
  }                                                                                                                              \
  template <class UserClass, typename... VarTypes>                                                                               \
  WidgetArgsType& AttrName(UserClass* InUserObject,                                                                              \
                           std::type_identity_t<typename TAttribute<AttrType>::FGetter::template TConstMethodPtr<UserClass, VarTypes...>> \
                               InFunc,                                                                                           \
                           VarTypes... Vars)                                                                                     \
  {                                                                                                                              \
    _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateSP(InUserObject, InFunc, std::move(Vars)...)); \
    return this->Me();                                                                                                           \
  }                                                                                                                              \
  template <class UserClass, typename... VarTypes>                                                                               \
    requires(!std::is_const_v<UserClass>)                                                                                        \
  WidgetArgsType& AttrName(UserClass* InUserObject,                                                                              \
                           std::type_identity_t<typename TAttribute<AttrType>::FGetter::template TMethodPtr<UserClass, VarTypes...>> InFunc, \
                           VarTypes... Vars)                                                                                     \
  {                                                                                                                              \
    _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateSP(InUserObject, InFunc, std::move(Vars)...)); \
    return this->Me();                                                                                                           \
  }                                                                                                                              \
  template <typename... VarTypes>                                                                                                \
  WidgetArgsType& AttrName##_Static(                                                                                             \
      std::type_identity_t<typename TAttribute<AttrType>::FGetter::template TFuncPtr<VarTypes...>> InFunc, VarTypes... Vars)   \
  {                                                                                                                              \
    _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateStatic(InFunc, std::move(Vars)...));        \
    return this->Me();                                                                                                           \
  }                                                                                                                              \
  template <typename FunctorType, typename... VarTypes>                                                                          \
  WidgetArgsType& AttrName##_Lambda(FunctorType&& InFunctor, VarTypes... Vars)                                                   \
  {                                                                                                                              \
    _##AttrName = TAttribute<AttrType>::Create(                                                                                  \
        TAttribute<AttrType>::FGetter::CreateLambda(std::forward<FunctorType>(InFunctor), std::move(Vars)...));                  \
    return this->Me();                                                                                                           \
  }                                                                                                                              \
  template <class UserClass, typename... VarTypes>                                                                               \
  WidgetArgsType& AttrName##_Raw(UserClass* InUserObject,                                                                        \
                                 std::type_identity_t<typename TAttribute<AttrType>::FGetter::template TConstMethodPtr<UserClass, VarTypes...>> \
                                     InFunc,                                                                                     \
                                 VarTypes... Vars)                                                                               \
  {                                                                                                                              \
    _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateRaw(InUserObject, InFunc, std::move(Vars)...)); \
    return this->Me();                                                                                                           \
  }                                                                                                                              \
  template <class UserClass, typename... VarTypes>                                                                               \
  WidgetArgsType& AttrName##_UObject(                                                                                            \
      UserClass* InUserObject,                                                                                                   \
      std::type_identity_t<typename TAttribute<AttrType>::FGetter::template TConstMethodPtr<UserClass, VarTypes...>> InFunc,     \
      VarTypes... Vars)                                                                                                          \
  {                                                                                                                              \
    _##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateUObject(InUserObject, InFunc, std::move(Vars)...)); \
    return this->Me();                                                                                                           \
  }

/** An argument that is an attribute: a fixed value or a getter read each time the widget needs it. */
#define SLATE_ATTRIBUTE(AttrType, AttrName) \
  TAttribute<AttrType> _##AttrName;         \
  SLATE_PRIVATE_ATTRIBUTE_FUNCTION(AttrType, AttrName)

/** Turns a string getter into a text getter (an empty text once the getter's object is gone). */
inline TAttribute<FText> MakeTextAttributeFromStringGetter(const TAttribute<FString>::FGetter& StringGetter)
{
  // The lambda captures its own copy of the string getter, so the attribute does not depend on the
  // getter passed in. Nothing is cached: each run of the text getter runs the string getter again
  // and converts the new result, which lets the text follow the string but costs a conversion per
  // read.
  return TAttribute<FText>::Create(TAttribute<FText>::FGetter::CreateLambda([StringGetter]() {
    // The binding is tested on each read and not once at creation, because an object held weakly
    // can be destroyed between two reads. The test has to come before Execute, which requires a
    // bound delegate.
    return StringGetter.IsBound() ? FText::FromString(StringGetter.Execute()) : FText::GetEmpty();
  }));
}

/** A text attribute that also takes a plain string, or a member that returns a string. */
#define SLATE_TEXT_ATTRIBUTE(AttrName)                                                                                                 \
  SLATE_ATTRIBUTE(FText, AttrName)                                                                                                     \
  WidgetArgsType& AttrName(const FString& InString)                                                                                    \
  {                                                                                                                                    \
    _##AttrName = TAttribute<FText>(FText::FromString(InString));                                                                      \
    return this->Me();                                                                                                                 \
  }                                                                                                                                    \
  WidgetArgsType& AttrName(const TCHAR* InString)                                                                                      \
  {                                                                                                                                    \
    return AttrName(FString(InString));                                                                                                \
  }                                                                                                                                    \
  template <class UserClass, typename... VarTypes>                                                                                     \
  WidgetArgsType& AttrName(UserClass* InUserObject,                                                                                    \
                           std::type_identity_t<typename TAttribute<FString>::FGetter::template TConstMethodPtr<UserClass, VarTypes...>> InFunc, \
                           VarTypes... Vars)                                                                                           \
  {                                                                                                                                    \
    _##AttrName = MakeTextAttributeFromStringGetter(TAttribute<FString>::FGetter::CreateSP(InUserObject, InFunc, std::move(Vars)...)); \
    return this->Me();                                                                                                                 \
  }                                                                                                                                    \
  template <class UserClass, typename... VarTypes>                                                                                     \
  WidgetArgsType& AttrName(const TSharedRef<UserClass>& InUserObject,                                                                  \
                           std::type_identity_t<typename TAttribute<FString>::FGetter::template TConstMethodPtr<UserClass, VarTypes...>> InFunc, \
                           VarTypes... Vars)                                                                                           \
  {                                                                                                                                    \
    _##AttrName = MakeTextAttributeFromStringGetter(TAttribute<FString>::FGetter::CreateSP(InUserObject, InFunc, std::move(Vars)...)); \
    return this->Me();                                                                                                                 \
  }

/** A plain argument, copied into the record. */
#define SLATE_ARGUMENT(ArgType, ArgName)     \
  ArgType _##ArgName{};                      \
  WidgetArgsType& ArgName(ArgType InArg)     \
  {                                          \
    _##ArgName = std::move(InArg);           \
    return this->Me();                       \
  }

/** A text argument that also takes a plain string. */
#define SLATE_TEXT_ARGUMENT(ArgName)                     \
  SLATE_ARGUMENT(FText, ArgName)                         \
  WidgetArgsType& ArgName(const FString& InString)       \
  {                                                      \
    _##ArgName = FText::FromString(InString);            \
    return this->Me();                                   \
  }                                                      \
  WidgetArgsType& ArgName(const TCHAR* InString)         \
  {                                                      \
    return ArgName(FString(InString));                   \
  }

/** A style given by pointer; the style must outlive the widget. */
#define SLATE_STYLE_ARGUMENT(ArgType, ArgName)      \
  const ArgType* _##ArgName = nullptr;              \
  WidgetArgsType& ArgName(const ArgType* InArg)     \
  {                                                 \
    _##ArgName = InArg;                             \
    return this->Me();                              \
  }

/** An event: a delegate, or an object and a member (with payload values) bound as the delegate's
 *  usual kinds; Name(this, &SPanel::OnClicked) binds to a member of the creating widget, held
 *  weakly. */
#define SLATE_EVENT(DelegateName, EventName)                                                                                       \
  DelegateName _##EventName;                                                                                                       \
  WidgetArgsType& EventName(const DelegateName& InDelegate)                                                                        \
  {                                                                                                                                \
    _##EventName = InDelegate;                                                                                                     \
    return this->Me();                                                                                                             \
  }                                                                                                                                \
  template <class UserClass, typename... VarTypes>                                                                                 \
    requires(!std::is_const_v<UserClass>)                                                                                          \
  WidgetArgsType& EventName(UserClass* InUserObject,                                                                               \
                            std::type_identity_t<typename DelegateName::template TMethodPtr<UserClass, VarTypes...>> InFunc,       \
                            VarTypes... Vars)                                                                                      \
  {                                                                                                                                \
    _##EventName = DelegateName::CreateSP(InUserObject, InFunc, std::move(Vars)...);                                               \
    return this->Me();                                                                                                             \
  }                                                                                                                                \
  template <class UserClass, typename... VarTypes>                                                                                 \
  WidgetArgsType& EventName(UserClass* InUserObject,                                                                               \
                            std::type_identity_t<typename DelegateName::template TConstMethodPtr<UserClass, VarTypes...>> InFunc,  \
                            VarTypes... Vars)                                                                                      \
  {                                                                                                                                \
    _##EventName = DelegateName::CreateSP(InUserObject, InFunc, std::move(Vars)...);                                               \
    return this->Me();                                                                                                             \
  }                                                                                                                                \
  template <class UserClass, typename... VarTypes>                                                                                 \
    requires(!std::is_const_v<UserClass>)                                                                                          \
  WidgetArgsType& EventName(const TSharedRef<UserClass>& InUserObject,                                                             \
                            std::type_identity_t<typename DelegateName::template TMethodPtr<UserClass, VarTypes...>> InFunc,       \
                            VarTypes... Vars)                                                                                      \
  {                                                                                                                                \
    _##EventName = DelegateName::CreateSP(InUserObject, InFunc, std::move(Vars)...);                                               \
    return this->Me();                                                                                                             \
  }                                                                                                                                \
  template <class UserClass, typename... VarTypes>                                                                                 \
  WidgetArgsType& EventName(const TSharedRef<UserClass>& InUserObject,                                                             \
                            std::type_identity_t<typename DelegateName::template TConstMethodPtr<UserClass, VarTypes...>> InFunc,  \
                            VarTypes... Vars)                                                                                      \
  {                                                                                                                                \
    _##EventName = DelegateName::CreateSP(InUserObject, InFunc, std::move(Vars)...);                                               \
    return this->Me();                                                                                                             \
  }                                                                                                                                \
  template <typename... VarTypes>                                                                                                  \
  WidgetArgsType& EventName##_Static(std::type_identity_t<typename DelegateName::template TFuncPtr<VarTypes...>> InFunc,           \
                                     VarTypes... Vars)                                                                             \
  {                                                                                                                                \
    _##EventName = DelegateName::CreateStatic(InFunc, std::move(Vars)...);                                                         \
    return this->Me();                                                                                                             \
  }                                                                                                                                \
  template <typename FunctorType, typename... VarTypes>                                                                            \
  WidgetArgsType& EventName##_Lambda(FunctorType&& InFunctor, VarTypes... Vars)                                                    \
  {                                                                                                                                \
    _##EventName = DelegateName::CreateLambda(std::forward<FunctorType>(InFunctor), std::move(Vars)...);                           \
    return this->Me();                                                                                                             \
  }                                                                                                                                \
  template <class UserClass, typename... VarTypes>                                                                                 \
    requires(!std::is_const_v<UserClass>)                                                                                          \
  WidgetArgsType& EventName##_Raw(UserClass* InUserObject,                                                                         \
                                  std::type_identity_t<typename DelegateName::template TMethodPtr<UserClass, VarTypes...>> InFunc, \
                                  VarTypes... Vars)                                                                                \
  {                                                                                                                                \
    _##EventName = DelegateName::CreateRaw(InUserObject, InFunc, std::move(Vars)...);                                              \
    return this->Me();                                                                                                             \
  }                                                                                                                                \
  template <class UserClass, typename... VarTypes>                                                                                 \
    requires(!std::is_const_v<UserClass>)                                                                                          \
  WidgetArgsType& EventName##_UObject(UserClass* InUserObject,                                                                     \
                                      std::type_identity_t<typename DelegateName::template TMethodPtr<UserClass, VarTypes...>> InFunc, \
                                      VarTypes... Vars)                                                                            \
  {                                                                                                                                \
    _##EventName = DelegateName::CreateUObject(InUserObject, InFunc, std::move(Vars)...);                                          \
    return this->Me();                                                                                                             \
  }

/** A slot argument filled with Name()[ Child ]. */
#define SLATE_NAMED_SLOT(DeclarationType, SlotName)                                         \
  NamedSlotProperty<DeclarationType> SlotName()                                             \
  {                                                                                         \
    return NamedSlotProperty<DeclarationType>(this->Me(), _##SlotName);                     \
  }                                                                                         \
  TAlwaysValidWidget _##SlotName;

/** The slot argument that SNew(W)[ Child ] fills; also reachable by name. */
#define SLATE_DEFAULT_SLOT(DeclarationType, SlotName)                      \
  SLATE_NAMED_SLOT(DeclarationType, SlotName)                              \
  DeclarationType& operator[](const TSharedRef<SWidget>& InChild)          \
  {                                                                        \
    _##SlotName.Widget = InChild;                                          \
    return this->Me();                                                     \
  }

/** A panel's record takes any number of slots: SNew(SOverlay) + SOverlay::Slot()[ A ] + ... */
#define SLATE_SUPPORTS_SLOT(SlotType)               \
  TSlateSlotList<SlotType> Slots;                   \
  WidgetArgsType& operator+(SlotType& SlotToAdd)    \
  {                                                 \
    Slots.Add(&SlotToAdd);                          \
    return this->Me();                              \
  }

/** The common arguments every widget's record has. */
template <typename WidgetType>
struct TSlateBaseNamedArgs
{
  using WidgetArgsType = typename WidgetType::FArguments;

  // A creator that sets nothing gets an enabled, visible widget. The other common arguments keep
  // their own defaults: the tooltip pointer is null and the metadata array is empty. A widget's
  // own FArguments constructor runs after this one, so its body can assign different defaults to
  // _IsEnabled or _Visibility.
  TSlateBaseNamedArgs() : _IsEnabled(true), _Visibility(EVisibility::Visible) {}

  // Casts the common base down to the widget's own record, so that a setter declared here can be
  // followed by one declared in the widget. In SNew(SBox).Tag(T).WidthOverride(300), Tag comes
  // from this base but returns SBox::FArguments&, where WidthOverride is found. The cast is
  // unchecked: it holds because SLATE_BEGIN_ARGS(W) derives W::FArguments from
  // TSlateBaseNamedArgs<W>, so the macro must be given the class it stands in.
  WidgetArgsType& Me() { return *static_cast<WidgetArgsType*>(this); }

  // Each macro below declares a member with a leading underscore and the setters that write it;
  // setting an argument twice keeps the last value. The members reach the widget through the
  // SWidget::Construct call in TDecl, so a new common argument must be added to that call as well.
  // Cursor wraps an optional in an attribute, so a getter can return no shape at all, which is
  // different from the shape None.
  SLATE_TEXT_ATTRIBUTE(ToolTipText)
  SLATE_ARGUMENT(TSharedPtr<IToolTip>, ToolTip)
  SLATE_ATTRIBUTE(TOptional<EMouseCursor::Type>, Cursor)
  SLATE_ATTRIBUTE(bool, IsEnabled)
  SLATE_ATTRIBUTE(EVisibility, Visibility)
  SLATE_ARGUMENT(FName, Tag)

  WidgetArgsType& AddMetaData(const TSharedRef<ISlateMetaData>& InMetaData)
  {
    // Appends, where the other setters overwrite: two AddMetaData calls in one statement leave two
    // entries, in call order. Taking a shared reference means a null entry cannot be added.
    MetaData.Add(InMetaData);
    return Me();
  }

  // Filled through AddMetaData and passed as a whole to SWidget::Construct. It carries no leading
  // underscore, unlike the members that the argument macros declare.
  TArray<TSharedRef<ISlateMetaData>> MetaData;
};

/** Opens a widget's argument record; follow it with the constructor's initialisers and body. */
#define SLATE_BEGIN_ARGS(WidgetType)                                      \
public:                                                                   \
  struct FArguments : public TSlateBaseNamedArgs<WidgetType>              \
  {                                                                       \
    using WidgetArgsType = FArguments;                                    \
    FArguments()

// Closes the struct that SLATE_BEGIN_ARGS opened. That macro stops right after FArguments(), so
// the constructor's body, at least {}, has to follow it before the first argument macro.
// Initialisers can still name members declared further down, as in : _Amount(2.0f) {} followed by
// SLATE_ARGUMENT(float, Amount). The closing semicolon is included here, and the class stays in
// its public section until the next access specifier.
#define SLATE_END_ARGS() \
  };

/** Required arguments of SNew(W, A, B): passed to W::Construct after the record. */
namespace RequiredArgs
{
// Carries the extra arguments of SNew from the macro to Construct without copying them. It holds
// references alone, so it must not outlive the creating statement: a temporary written inside
// SNew(...) lives until the end of that statement, which is long enough because Construct runs
// within it.
template <typename... ArgTypes>
struct TRequiredArgs
{
  // Reference collapsing decides what each element is. A variable of type int deduces int& and is
  // stored as int&, while the literal 3 deduces int and is stored as int&&.
  std::tuple<ArgTypes&&...> Args;

  // Works out the widget type from the shared reference, so Construct is chosen at compile time
  // from the widget's own class. SNew(W, A, B) needs a W::Construct that can be called with the
  // record, A and B; a wrong number or type of arguments fails to compile here, not at the line
  // with the SNew.
  template <class WidgetType>
  void CallConstruct(const TSharedRef<WidgetType>& OnWidget, const typename WidgetType::FArguments& WithNamedArgs) const
  {
    // Unpacks the tuple after the record, so SNew(W, 3, Name) ends in Construct(Record, 3, Name),
    // and an empty tuple ends in Construct(Record). The arguments arrive as lvalues because they
    // are named in the lambda: a by-value parameter of Construct is copied even from a temporary,
    // and an rvalue reference parameter of the same type will not bind.
    std::apply([&](auto&&... InArgs) { OnWidget->Construct(WithNamedArgs, InArgs...); }, Args);
  }
};

// Exists to let the compiler deduce the types, which the macros cannot write out. For an int
// variable Count, MakeRequiredArgs(3, Count) deduces int and int& and returns a TRequiredArgs<int,
// int&>; with no arguments the pack is empty.
template <typename... ArgTypes>
TRequiredArgs<ArgTypes...> MakeRequiredArgs(ArgTypes&&... InArgs)
{
  // The forward is needed because a named parameter is itself an lvalue. Without it, the rvalue
  // reference element for a temporary such as 3 could not bind and the tuple would not compile.
  return TRequiredArgs<ArgTypes...>{std::tuple<ArgTypes&&...>(std::forward<ArgTypes>(InArgs)...)};
}
}  // namespace RequiredArgs

/** Makes a widget: allocation and default construction, then shared ownership. */
template <typename WidgetType, bool bIsUserWidget = false>
struct TWidgetAllocator
{
  // A widget needs a default constructor that can be called from here, since its arguments do not
  // arrive until Construct. Shared ownership is set up before Construct for a reason: binding a
  // member with Name(this, &SPanel::OnClicked) goes through CreateSP, which needs an object that
  // is already shared. For the same reason such bindings belong in Construct and not in the
  // widget's constructor.
  static TSharedRef<WidgetType> PrivateAllocateWidget() { return TSharedRef<WidgetType>(new WidgetType()); }
};

/** The declaration object of one SNew or SAssignNew statement. */
template <class WidgetType, typename RequiredArgsPayloadType>
struct TDecl
{
  // The widget is allocated while the declaration object is being built, in the order in which the
  // members are declared: first Widget, then RequiredArgs. At this point the widget is merely
  // default constructed; nothing from the record has reached it yet.
  TDecl(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine, RequiredArgsPayloadType&& InRequiredArgs)
      : Widget(TWidgetAllocator<WidgetType>::PrivateAllocateWidget()), RequiredArgs(std::move(InRequiredArgs))
  {
    // Set before either Construct runs, so the information is already there if something goes
    // wrong while the widget is being built. The macros pass string literals, which last for the
    // whole program. SNew(SBox) passes the text SBox with the file and line where the macro was
    // used, not a place in this header.
    Widget->SetDebugInfo(InType, InFile, OnLine);
  }

  /** Stores the new widget in the creator's pointer before Construct runs. */
  template <class ExposeAsWidgetType>
  TDecl& Expose(TSharedPtr<ExposeAsWidgetType>& OutVarToInit)
  {
    // Code that runs inside the widget's Construct can already reach the widget through the
    // creator's pointer, though it is not fully constructed then. The pointer may be to a base
    // class of the widget. It shares ownership from here on, and a widget it held before loses
    // that reference.
    OutVarToInit = Widget;
    // Returns the declaration so that <<= can follow in the same expression. The object is a
    // temporary of the creating statement, and the reference must not be kept beyond it.
    return *this;
  }
  // For a target that can never be null. It must already refer to some widget before the
  // statement, for example the null widget, and is switched to the new one here.
  template <class ExposeAsWidgetType>
  TDecl& Expose(TSharedRef<ExposeAsWidgetType>& OutVarToInit)
  {
    OutVarToInit = Widget;
    return *this;
  }
  // For a target that should observe the widget without owning it. The reference returned by the
  // statement is then what keeps the widget alive: if the result is dropped and nothing else took
  // a reference during Construct, the widget is destroyed at the end of the statement and the weak
  // pointer expires.
  template <class ExposeAsWidgetType>
  TDecl& Expose(TWeakPtr<ExposeAsWidgetType>& OutVarToInit)
  {
    OutVarToInit = Widget;
    return *this;
  }

  /** Applies the common arguments, then runs the widget's Construct; returns the widget. */
  TSharedRef<WidgetType> operator<<=(const typename WidgetType::FArguments& InArgs) const
  {
    // The SWidget:: qualifier is required, because a Construct declared in the widget's class
    // hides the base function of the same name. Running this first means that the widget's
    // Construct finds the common arguments applied and may change them, and that it does not have
    // to apply them itself. If the order were reversed, whatever the widget had set for itself
    // could be overwritten by the record.
    Widget->SWidget::Construct(InArgs._ToolTipText, InArgs._ToolTip, InArgs._Cursor, InArgs._IsEnabled, InArgs._Visibility, InArgs._Tag,
                               InArgs.MetaData);
    // The record is still complete here, common arguments included, so Construct can read them
    // too. This is also the one chance to take over children and slots: the record is destroyed
    // when the statement ends, and any slots left in it are deleted.
    RequiredArgs.CallConstruct(Widget, InArgs);
    // Hands out a further reference before the declaration object gives up its own at the end of
    // the statement. Since the result is a shared reference to the widget and not a declaration,
    // it can go straight into a parent's brackets, as in SNew(SBox)[ SNew(SImage) ].
    return Widget;
  }

  // Keeps the widget alive from allocation until the result is returned. The const fixes which
  // widget is referred to, not the widget itself, so the const operator<<= can still call
  // Construct on it.
  const TSharedRef<WidgetType> Widget;
  // Holds references to the arguments written in the macro, not their values, so storing a
  // declaration object for later use would leave them dangling.
  RequiredArgsPayloadType RequiredArgs;
};

// The widget type is given explicitly and the payload type is deduced, which saves the macros from
// spelling it. They pass a freshly made payload, so the deduced type is a plain one and TDecl
// stores the payload as a member of its own.
template <class WidgetType, typename RequiredArgsPayloadType>
TDecl<WidgetType, RequiredArgsPayloadType> MakeTDecl(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine,
                                                     RequiredArgsPayloadType&& InRequiredArgs)
{
  // Builds the declaration directly in the caller's expression, so no second TDecl is made on the
  // way. The payload is forwarded as an rvalue, as the constructor of TDecl requires.
  return TDecl<WidgetType, RequiredArgsPayloadType>(InType, InFile, OnLine, std::forward<RequiredArgsPayloadType>(InRequiredArgs));
}

// Ends right after FArguments(), so whatever the creator writes next applies to the record. The
// <<= operator fits because it binds more loosely than the dot, the brackets and +:
// SNew(SBox).WidthOverride(300) becomes MakeTDecl<SBox>(...) <<=
// SBox::FArguments().WidthOverride(300), and the whole record is finished before it is applied. A
// widget type with a comma in its template arguments needs an alias, because the preprocessor
// would split it into two macro arguments.
#define SNew(WidgetType, ...)                                                                                      \
  MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__, RequiredArgs::MakeRequiredArgs(__VA_ARGS__)) <<= \
      typename WidgetType::FArguments()

// Expose sits before <<=, so the target is set before Construct. It is not yet set while the
// chained arguments are evaluated, because the right side of a compound assignment is evaluated
// before the left. Nested children are therefore complete before their parent is even allocated,
// and an argument or child that reads the target inside the same statement still sees its old
// value. Use a getter that reads it later instead.
#define SAssignNew(ExposeAs, WidgetType, ...)                                                                                    \
  MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__, RequiredArgs::MakeRequiredArgs(__VA_ARGS__)).Expose(ExposeAs) <<= \
      typename WidgetType::FArguments()
