// The reflection of the style records, the style container class, and the content kind
// "WidgetStyle" that fills a container's properties from its asset by property name.
#include "Styling/SlateWidgetStyleContainerBase.h"

#include "Misc/Paths.h"
#include "Styling/SlateWidgetStyles.h"

#include <functional>

// Each of these blocks lists the properties an asset can fill by name through reflection; the base
// record has none. Members of types that reflection does not cover here are registered in
// FindExtraFields instead, so a new style member must be added to one of the two places or assets
// naming it are refused.
IMPLEMENT_USTRUCT(FSlateWidgetStyle, "/Script/SlateCore") {}

IMPLEMENT_USTRUCT(FSlateBrush, "/Script/SlateCore")
{
  REFLECT_PROPERTY(ResourceName, EditAnywhere);
}

IMPLEMENT_USTRUCT(FSlateFontInfo, "/Script/SlateCore")
{
  REFLECT_PROPERTY(FontName, EditAnywhere);
  REFLECT_PROPERTY(Size, EditAnywhere);
}

IMPLEMENT_USTRUCT(FButtonStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(Normal, EditAnywhere);
  REFLECT_PROPERTY(Hovered, EditAnywhere);
  REFLECT_PROPERTY(Pressed, EditAnywhere);
  REFLECT_PROPERTY(Disabled, EditAnywhere);
}

// The colour and the two shadow members are absent because FindExtraFields supplies them.
IMPLEMENT_USTRUCT(FTextBlockStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(Font, EditAnywhere);
}

IMPLEMENT_USTRUCT(FScrollBoxStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(TopShadowBrush, EditAnywhere);
  REFLECT_PROPERTY(BottomShadowBrush, EditAnywhere);
  REFLECT_PROPERTY(LeftShadowBrush, EditAnywhere);
  REFLECT_PROPERTY(RightShadowBrush, EditAnywhere);
}

IMPLEMENT_USTRUCT(FCheckBoxStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(UncheckedImage, EditAnywhere);
  REFLECT_PROPERTY(UncheckedHoveredImage, EditAnywhere);
  REFLECT_PROPERTY(UncheckedPressedImage, EditAnywhere);
  REFLECT_PROPERTY(CheckedImage, EditAnywhere);
  REFLECT_PROPERTY(CheckedHoveredImage, EditAnywhere);
  REFLECT_PROPERTY(CheckedPressedImage, EditAnywhere);
  REFLECT_PROPERTY(UndeterminedImage, EditAnywhere);
  REFLECT_PROPERTY(UndeterminedHoveredImage, EditAnywhere);
  REFLECT_PROPERTY(UndeterminedPressedImage, EditAnywhere);
}

IMPLEMENT_USTRUCT(FSliderStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(NormalBarImage, EditAnywhere);
  REFLECT_PROPERTY(DisabledBarImage, EditAnywhere);
  REFLECT_PROPERTY(NormalThumbImage, EditAnywhere);
  REFLECT_PROPERTY(DisabledThumbImage, EditAnywhere);
  REFLECT_PROPERTY(BarThickness, EditAnywhere);
}

IMPLEMENT_USTRUCT(FSpinBoxStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(BackgroundBrush, EditAnywhere);
  REFLECT_PROPERTY(HoveredBackgroundBrush, EditAnywhere);
  REFLECT_PROPERTY(ActiveFillBrush, EditAnywhere);
  REFLECT_PROPERTY(InactiveFillBrush, EditAnywhere);
  REFLECT_PROPERTY(ArrowsImage, EditAnywhere);
}

IMPLEMENT_USTRUCT(FEditableTextBoxStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(BackgroundImageNormal, EditAnywhere);
  REFLECT_PROPERTY(BackgroundImageHovered, EditAnywhere);
  REFLECT_PROPERTY(BackgroundImageFocused, EditAnywhere);
  REFLECT_PROPERTY(BackgroundImageReadOnly, EditAnywhere);
  REFLECT_PROPERTY(Font, EditAnywhere);
}

// ButtonStyle is a struct with reflected properties of its own, so an asset nests it:
// "ButtonStyle": { "Normal": { ... } }.
IMPLEMENT_USTRUCT(FComboButtonStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(ButtonStyle, EditAnywhere);
  REFLECT_PROPERTY(DownArrowImage, EditAnywhere);
  REFLECT_PROPERTY(MenuBorderBrush, EditAnywhere);
}

IMPLEMENT_USTRUCT(FComboBoxStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(ComboButtonStyle, EditAnywhere);
}

IMPLEMENT_USTRUCT(FWindowStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(BackgroundBrush, EditAnywhere);
  REFLECT_PROPERTY(BorderBrush, EditAnywhere);
  REFLECT_PROPERTY(TitleText, EditAnywhere);
  REFLECT_PROPERTY(CloseButtonStyle, EditAnywhere);
}

IMPLEMENT_USTRUCT(FProgressBarStyle, "/Script/SlateCore")
{
  REFLECT_PROPERTY(BackgroundImage, EditAnywhere);
  REFLECT_PROPERTY(FillImage, EditAnywhere);
  REFLECT_PROPERTY(MarqueeImage, EditAnywhere);
}

// The base has no properties to fill. A derived class reflects its own style record, and
// ReadProperties finds that through the class named in the asset.
IMPLEMENT_UCLASS(USlateWidgetStyleContainerBase, "/Script/SlateCore", CLASS_RequiredAPI) {}

namespace
{
// Reads a bare number as a list of one, so 4 and [4] give the same result. An empty array succeeds
// with no numbers, which is why each caller checks the count. After a failure Out may hold the
// items before the bad one, and the callers then discard it.
bool ReadNumbers(const FJsonValue& Value, TArray<float>& Out)
{
  const TArray<TSharedPtr<FJsonValue>>* Items = nullptr;
  double Number = 0.0;
  if (Value.TryGetNumber(Number))
  {
    Out.Add(static_cast<float>(Number));
    return true;
  }
  if (!Value.TryGetArray(Items))
  {
    return false;
  }
  for (const TSharedPtr<FJsonValue>& Item : *Items)
  {
    if (!Item.IsValid() || !Item->TryGetNumber(Number))
    {
      return false;
    }
    Out.Add(static_cast<float>(Number));
  }
  return true;
}

// The ReadValue overloads assign Out only once the whole value has been accepted, so a failed read
// leaves the member as it was. Error receives just the expectation; ReadProperties puts the path
// of the field in front of it.
bool ReadValue(const FJsonValue& Value, FVector2D& Out, FString& Error)
{
  TArray<float> N;
  if (!ReadNumbers(Value, N) || N.Num() != 2)
  {
    Error = TEXT("expects a size [x, y]");
    return false;
  }
  Out = FVector2D(N[0], N[1]);
  return true;
}

bool ReadValue(const FJsonValue& Value, FMargin& Out, FString& Error)
{
  TArray<float> N;
  if (!ReadNumbers(Value, N) || (N.Num() != 1 && N.Num() != 2 && N.Num() != 4))
  {
    Error = TEXT("expects a margin: one number, [horizontal, vertical] or [left, top, right, bottom]");
    return false;
  }
  // One number goes to all four sides; [8, 2] gives 8 left and right and 2 top and bottom. Three
  // numbers fit no form and have already been refused.
  Out = N.Num() == 1 ? FMargin(N[0]) : N.Num() == 2 ? FMargin(N[0], N[1]) : FMargin(N[0], N[1], N[2], N[3]);
  return true;
}

bool ReadValue(const FJsonValue& Value, FLinearColor& Out, FString& Error)
{
  TArray<float> N;
  if (!ReadNumbers(Value, N) || (N.Num() != 3 && N.Num() != 4))
  {
    Error = TEXT("expects a colour [r, g, b] or [r, g, b, a]");
    return false;
  }
  // Without a fourth number the colour is opaque: [1, 0, 0] becomes (1, 0, 0, 1).
  Out = FLinearColor(N[0], N[1], N[2], N.Num() == 4 ? N[3] : 1.0f);
  return true;
}

// The two words select a rule that takes the colour from the widget's surroundings instead of a
// fixed value. Any other string falls through to the numeric reader and fails there.
bool ReadValue(const FJsonValue& Value, FSlateColor& Out, FString& Error)
{
  FString Rule;
  if (Value.TryGetString(Rule) && Rule == TEXT("Foreground"))
  {
    Out = FSlateColor::UseForeground();
    return true;
  }
  if (Value.TryGetString(Rule) && Rule == TEXT("SubduedForeground"))
  {
    Out = FSlateColor::UseSubduedForeground();
    return true;
  }
  FLinearColor Color;
  if (!ReadValue(Value, Color, Error))
  {
    // Replaces the message of the inner reader, which does not mention the two words.
    Error = TEXT("expects a colour [r, g, b(, a)], \"Foreground\" or \"SubduedForeground\"");
    return false;
  }
  Out = FSlateColor(Color);
  return true;
}

// Looks the string up in the caller's table. The error text is built from the same table, so
// adding an enumerator there updates both: for check boxes it reads: expects one of "CheckBox"
// "ToggleButton". A value that is not a string ends in the same message.
template <class EnumType>
bool ReadEnum(const FJsonValue& Value, EnumType& Out, std::initializer_list<std::pair<const TCHAR*, EnumType>> Names, FString& Error)
{
  FString Name;
  if (Value.TryGetString(Name))
  {
    for (const auto& [Candidate, Enumerator] : Names)
    {
      if (Name == Candidate)
      {
        Out = Enumerator;
        return true;
      }
    }
  }
  Error = TEXT("expects one of");
  for (const auto& Entry : Names)
  {
    Error += FString(TEXT(" \"")) + Entry.first + TEXT("\"");
  }
  return false;
}

bool ReadValue(const FJsonValue& Value, ESlateBrushDrawType::Type& Out, FString& Error)
{
  return ReadEnum(Value, Out,
                  {{TEXT("NoDrawType"), ESlateBrushDrawType::NoDrawType},
                   {TEXT("Box"), ESlateBrushDrawType::Box},
                   {TEXT("Border"), ESlateBrushDrawType::Border},
                   {TEXT("Image"), ESlateBrushDrawType::Image}},
                  Error);
}

bool ReadValue(const FJsonValue& Value, ESlateCheckBoxType::Type& Out, FString& Error)
{
  return ReadEnum(Value, Out, {{TEXT("CheckBox"), ESlateCheckBoxType::CheckBox}, {TEXT("ToggleButton"), ESlateCheckBoxType::ToggleButton}},
                  Error);
}

/** An image named by a brush: a file in the content folder, given relative to it or as
 *  "/Game/...". Kept relative to the content folder, as the renderer resolves it. */
bool ReadImage(const FJsonValue& Value, FName& Out, FString& Error)
{
  FString Path;
  if (!Value.TryGetString(Path))
  {
    Error = TEXT("expects the name of an image file in the content folder");
    return false;
  }
  if (Path.StartsWith(TEXT("/Game/"), ESearchCase::CaseSensitive))
  {
    // Drops the six characters of "/Game/", so "/Game/UI/DialogBg.png" becomes "UI/DialogBg.png".
    // This has to come before the path check, which would otherwise refuse the leading slash.
    Path = Path.Mid(6);
  }
  // Only files inside the content folder: no absolute paths and no way out of it.
  if (Path.IsEmpty() || Path.StartsWith(TEXT("/")) || Path == TEXT("..") || Path.StartsWith(TEXT("../")) ||
      Path.Contains(TEXT("/../")) || Path.EndsWith(TEXT("/..")))
  {
    Error = FString(TEXT("names \"")) + Path + TEXT("\", which is not a file inside the content folder");
    return false;
  }
  // A missing file only logs a warning. The name is still stored and the asset still loads.
  if (!FPaths::FileExists(FPaths::GameContentDir() + Path))
  {
    UE_LOG(LogContent, Warning, TEXT("The image %s is not in the content folder %s"), *Path, *FPaths::GameContentDir());
  }
  Out = FName(Path);
  return true;
}

/** A member the reflection cannot describe (sizes, margins, colours, enumerations), read by name. */
struct FExtraField
{
  // Points at a string literal and is not copied, so it must outlive the table.
  const TCHAR* Name;
  // The pointer must lead to an instance of the struct the entry is registered under, as the
  // readers cast it without any check.
  std::function<bool(const FJsonValue&, void*, FString&)> Read;
};

// Makes an entry for one member. The member's type picks the ReadValue overload at compile time,
// from those declared above, so a member of a new type needs its own overload placed before this
// template.
template <class StructType, class MemberType>
FExtraField Extra(const TCHAR* Name, MemberType StructType::*Member)
{
  return {Name, [Member](const FJsonValue& Value, void* Data, FString& Error) {
            return ReadValue(Value, static_cast<StructType*>(Data)->*Member, Error);
          }};
}

// Returns the entries registered for exactly this struct, or null if it has none; the caller walks
// the parent structs. The table is built on the first call and does not change afterwards, so
// pointers into it stay valid.
const TArray<FExtraField>* FindExtraFields(const UStruct* Struct)
{
  static const TMap<const UStruct*, TArray<FExtraField>> Extras = [] {
    TMap<const UStruct*, TArray<FExtraField>> Map;
    // "Image" has a reader of its own because it writes ResourceName, a name that must first pass
    // through ReadImage. ResourceName is also a reflected property, so if an asset gives both, the
    // one read later stays.
    Map.Add(FSlateBrush::StaticStruct(),
            {{TEXT("Image"), [](const FJsonValue& Value, void* Data, FString& Error) {
                return ReadImage(Value, static_cast<FSlateBrush*>(Data)->ResourceName, Error);
              }},
             Extra(TEXT("ImageSize"), &FSlateBrush::ImageSize), Extra(TEXT("Margin"), &FSlateBrush::Margin),
             Extra(TEXT("TintColor"), &FSlateBrush::TintColor), Extra(TEXT("DrawAs"), &FSlateBrush::DrawAs)});
    Map.Add(FButtonStyle::StaticStruct(),
            {Extra(TEXT("NormalPadding"), &FButtonStyle::NormalPadding), Extra(TEXT("PressedPadding"), &FButtonStyle::PressedPadding)});
    Map.Add(FTextBlockStyle::StaticStruct(),
            {Extra(TEXT("ColorAndOpacity"), &FTextBlockStyle::ColorAndOpacity), Extra(TEXT("ShadowOffset"), &FTextBlockStyle::ShadowOffset),
             Extra(TEXT("ShadowColorAndOpacity"), &FTextBlockStyle::ShadowColorAndOpacity)});
    Map.Add(FCheckBoxStyle::StaticStruct(),
            {Extra(TEXT("CheckBoxType"), &FCheckBoxStyle::CheckBoxType), Extra(TEXT("Padding"), &FCheckBoxStyle::Padding),
             Extra(TEXT("ForegroundColor"), &FCheckBoxStyle::ForegroundColor)});
    Map.Add(FSpinBoxStyle::StaticStruct(),
            {Extra(TEXT("ForegroundColor"), &FSpinBoxStyle::ForegroundColor), Extra(TEXT("TextPadding"), &FSpinBoxStyle::TextPadding)});
    Map.Add(FEditableTextBoxStyle::StaticStruct(),
            {Extra(TEXT("Padding"), &FEditableTextBoxStyle::Padding), Extra(TEXT("ForegroundColor"), &FEditableTextBoxStyle::ForegroundColor),
             Extra(TEXT("BackgroundColor"), &FEditableTextBoxStyle::BackgroundColor)});
    Map.Add(FComboButtonStyle::StaticStruct(), {Extra(TEXT("MenuBorderPadding"), &FComboButtonStyle::MenuBorderPadding)});
    Map.Add(FWindowStyle::StaticStruct(), {Extra(TEXT("BackgroundColor"), &FWindowStyle::BackgroundColor)});
    return Map;
  }();
  return Extras.Find(Struct);
}

// Declared ahead because ReadProperty and ReadProperties call each other, going one level deeper
// for each nested struct.
bool ReadProperties(const UStruct* Struct, const FJsonObject& Json, void* Data, const FString& Where, FString& Error);

// Reads one reflected property, choosing the conversion by the property's class. Container is the
// object that owns the property; Where is the path used in messages and already ends in the
// property's name.
bool ReadProperty(const UProperty* Property, const FJsonValue& Value, void* Container, const FString& Where, FString& Error)
{
  void* ValuePtr = Property->ContainerPtrToValuePtr<void>(Container);
  double Number = 0.0;
  if (const UStructProperty* StructProperty = Cast<UStructProperty>(Property))
  {
    const TSharedPtr<FJsonObject>* Object = nullptr;
    if (!Value.TryGetObject(Object) || !Object->IsValid())
    {
      Error = Where + TEXT(" expects an object of ") + StructProperty->Struct->GetName() + TEXT(" values");
      return false;
    }
    // The storage of the nested struct becomes the Data of the next level, so its fields are
    // written in place inside the outer object.
    return ReadProperties(StructProperty->Struct, **Object, ValuePtr, Where, Error);
  }
  if (Property->IsA(UBoolProperty::StaticClass()))
  {
    if (!Value.TryGetBool(*static_cast<bool*>(ValuePtr)))
    {
      Error = Where + TEXT(" expects true or false");
      return false;
    }
    return true;
  }
  if (Property->IsA(UFloatProperty::StaticClass()) || Property->IsA(UIntProperty::StaticClass()))
  {
    if (!Value.TryGetNumber(Number))
    {
      Error = Where + TEXT(" expects a number");
      return false;
    }
    // An integer must survive the trip through int32 unchanged: 12.0 comes back as 12 and is
    // stored, while 12.5 comes back as 12, differs and is refused. Floats take the number as it
    // is, narrowed from double.
    if (Property->IsA(UFloatProperty::StaticClass()))
    {
      *static_cast<float*>(ValuePtr) = static_cast<float>(Number);
    }
    else if (Number != static_cast<double>(static_cast<int32>(Number)))
    {
      Error = Where + TEXT(" expects a whole number");
      return false;
    }
    else
    {
      *static_cast<int32*>(ValuePtr) = static_cast<int32>(Number);
    }
    return true;
  }
  FString Text;
  // Strings and names are read from JSON alike and differ only in the type written to the storage.
  if (Property->IsA(UStrProperty::StaticClass()) || Property->IsA(UNameProperty::StaticClass()))
  {
    if (!Value.TryGetString(Text))
    {
      Error = Where + TEXT(" expects a string");
      return false;
    }
    if (Property->IsA(UStrProperty::StaticClass()))
    {
      *static_cast<FString*>(ValuePtr) = Text;
    }
    else
    {
      *static_cast<FName*>(ValuePtr) = FName(Text);
    }
    return true;
  }
  // Reached for any property class without a branch above. To support another one, add its branch
  // before this point.
  Error = Where + TEXT(" cannot be given in a style asset");
  return false;
}

/** Fills Data (an instance of Struct) from the fields of Json, each named after a reflected
 *  property or a member read by name. An unknown name or a value of the wrong type is an error. */
bool ReadProperties(const UStruct* Struct, const FJsonObject& Json, void* Data, const FString& Where, FString& Error)
{
  // Goes through the fields of the JSON, not the properties of the struct, so whatever the asset
  // leaves out keeps its default. It stops at the first error, with earlier fields already
  // written; the object is then partly filled and the caller must not use it.
  for (const auto& Field : Json.Values)
  {
    const FString FieldWhere = Where + TEXT(".") + Field.Key;
    if (!Field.Value.IsValid())
    {
      Error = FieldWhere + TEXT(" has no value");
      return false;
    }
    const UProperty* Found = nullptr;
    // Reflected properties are tried first, so an entry in the extra table under the same name
    // would never be reached.
    for (TFieldIterator<UProperty> It(Struct); It; ++It)
    {
      if (It->GetName() == Field.Key)
      {
        Found = *It;
        break;
      }
    }
    if (Found != nullptr)
    {
      if (!ReadProperty(Found, *Field.Value, Data, FieldWhere, Error))
      {
        return false;
      }
      continue;
    }
    const FExtraField* Extra = nullptr;
    // Climbs to the parent structs because FindExtraFields answers for a single struct. The
    // nearest struct wins. Data is passed on unchanged even for a parent's entry, which relies on
    // the parent lying at the start of the derived record.
    for (const UStruct* Owner = Struct; Owner != nullptr && Extra == nullptr; Owner = Owner->GetSuperStruct())
    {
      if (const TArray<FExtraField>* Fields = FindExtraFields(Owner))
      {
        for (const FExtraField& Candidate : *Fields)
        {
          if (Field.Key == Candidate.Name)
          {
            Extra = &Candidate;
            break;
          }
        }
      }
    }
    if (Extra == nullptr)
    {
      Error = FieldWhere + TEXT(" is not a property of ") + Struct->GetName();
      return false;
    }
    // The reader does not know where its field sits, so its message is joined to the path here, as
    // in: MyStyle.WidgetStyle.DialogBg.ImageSize expects a size [x, y].
    FString ValueError;
    if (!Extra->Read(*Field.Value, Data, ValueError))
    {
      Error = FieldWhere + TEXT(" ") + ValueError;
      return false;
    }
  }
  return true;
}

// Turns one asset file into a container object: finds the class, creates an instance, then fills
// it. Every failure logs a warning with the file name and returns null.
UObject* LoadWidgetStyleAsset(const FAssetLoadContext& Context)
{
  FString ClassPath;
  if (!Context.Json->TryGetStringField(TEXT("Class"), ClassPath) || ClassPath.IsEmpty())
  {
    UE_LOG(LogContent, Warning, TEXT("%s names no \"Class\" for its widget style"), *Context.Filename);
    return nullptr;
  }
  // Passing the container base restricts the result to classes derived from it, which the typed
  // NewObject below depends on.
  UClass* Class = StaticLoadClass(USlateWidgetStyleContainerBase::StaticClass(), nullptr, *ClassPath);
  if (Class == nullptr)
  {
    UE_LOG(LogContent, Warning, TEXT("%s: the widget style class %s was not found"), *Context.Filename, *ClassPath);
    return nullptr;
  }
  // The object takes the asset's name inside the asset's package. The flags make it visible to
  // other packages and keep it alive without a reference.
  USlateWidgetStyleContainerBase* Container =
      NewObject<USlateWidgetStyleContainerBase>(Context.Package, Class, FName(Context.AssetName), RF_Public | RF_Standalone);
  const TSharedPtr<FJsonObject>* Properties = nullptr;
  // Tests for presence first, so that an asset without "Properties" loads with the defaults of its
  // class, while one where it is not an object is an error.
  if (Context.Json->HasField(TEXT("Properties")))
  {
    FString Error;
    if (!Context.Json->TryGetObjectField(TEXT("Properties"), Properties) || !Properties->IsValid())
    {
      UE_LOG(LogContent, Warning, TEXT("%s: \"Properties\" must be an object"), *Context.Filename);
      return nullptr;
    }
    // The asset name starts the path that error messages show.
    if (!ReadProperties(Class, **Properties, Container, Context.AssetName, Error))
    {
      UE_LOG(LogContent, Warning, TEXT("%s: %s"), *Context.Filename, *Error);
      return nullptr;
    }
  }
  return Container;
}
}  // namespace

void RegisterWidgetStyleContentKind()
{
  // The registration runs inside the initialiser of a local static, which the language executes
  // once even if several threads arrive together. The value true serves only to give the static
  // something to hold.
  static const bool bRegistered = [] {
    FContentRegistry::Get().RegisterJsonKind(TEXT("WidgetStyle"), &LoadWidgetStyleAsset);
    return true;
  }();
  (void)bRegistered;
}
