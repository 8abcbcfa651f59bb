/*
 * Looks widget styles up first among those set in code, then among the assets of one content
 * folder. New fixes the folder in Scope before handing the set out; FindWidgetStyle asks the base
 * set, then takes the style from the container that FindContainer returns. Containers keeps hits
 * and misses alike, so a set tries the folder once per name.
 */
#include "Styling/SlateGameResources.h"

#include "Styling/SlateWidgetStyleContainerBase.h"

TSharedRef<FSlateGameResources> FSlateGameResources::New(const FName& InStyleSetName, const FString& ScopeToDirectory,
                                                         const FString& InBasePath)
{
  RegisterWidgetStyleContentKind();
  TSharedRef<FSlateGameResources> Set = MakeShared<FSlateGameResources>(InStyleSetName);
  Set->Scope = ScopeToDirectory;
  // Asset paths are built as Scope + "/" + name, so "/Game/Blueprints/" is cut to
  // "/Game/Blueprints" to avoid a double slash.
  while (Set->Scope.EndsWith(TEXT("/")))
  {
    Set->Scope = Set->Scope.LeftChop(1);
  }
  Set->SetContentRoot(InBasePath);
  return Set;
}

FSlateGameResources::FSlateGameResources(const FName& InStyleSetName) : FSlateStyleSet(InStyleSetName) {}

const FSlateWidgetStyle* FSlateGameResources::FindWidgetStyle(const FName& StyleName, const FName& DesiredTypeName) const
{
  // Null here also covers a style of another type set in code; the folder is still tried then.
  if (const FSlateWidgetStyle* Own = FSlateStyleSet::FindWidgetStyle(StyleName, DesiredTypeName))
  {
    return Own;
  }
  const USlateWidgetStyleContainerBase* Container = FindContainer(StyleName);
  const FSlateWidgetStyle* Style = Container != nullptr ? Container->GetStyle() : nullptr;
  if (Style == nullptr)
  {
    return nullptr;
  }
  if (Style->GetTypeName() != DesiredTypeName)
  {
    UE_LOG(LogContent, Warning, TEXT("The widget style %s/%s is a %s, not a %s"), *Scope, *StyleName.ToString(),
           *Style->GetTypeName().ToString(), *DesiredTypeName.ToString());
    return nullptr;
  }
  return Style;
}

const USlateWidgetStyleContainerBase* FSlateGameResources::FindContainer(const FName& StyleName) const
{
  // A found entry may hold null: the name was tried before and gave no container.
  if (const USlateWidgetStyleContainerBase* const* Known = Containers.Find(StyleName))
  {
    return *Known;
  }
  const FString AssetName = StyleName.ToString();
  const USlateWidgetStyleContainerBase* Container = nullptr;
  // A name is one asset of the folder, never a path into another one.
  if (!Scope.IsEmpty() && !AssetName.IsEmpty() && !AssetName.Contains(TEXT("/")) && !AssetName.Contains(TEXT(".")))
  {
    if (UPackage* Package = FContentRegistry::Get().LoadPackage(Scope + TEXT("/") + AssetName))
    {
      UObject* Object = StaticFindObject(UObject::StaticClass(), Package, *AssetName);
      Container = Cast<USlateWidgetStyleContainerBase>(Object);
      if (Object != nullptr && Container == nullptr)
      {
        UE_LOG(LogContent, Warning, TEXT("%s/%s is not a widget style asset"), *Scope, *AssetName);
      }
    }
  }
  // Misses are stored too, so an asset added after a failed lookup stays unseen by this set.
  Containers.Add(StyleName, Container);
  return Container;
}
