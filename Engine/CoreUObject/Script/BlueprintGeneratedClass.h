// Blueprint classes: classes made from a class asset in the content folder. The asset names its
// parent class and declares script functions with their parameters and the handler (in the script
// registry) that is each function's body:
//
//   {
//     "Kind": "Blueprint",
//     "ParentClass": "/Script/VR.VRPlayerController",
//     "Functions": [
//       { "Name": "setCanTeleport", "Handler": "Demo.SetCanTeleport",
//         "Parameters": [ { "Name": "bCanTeleport", "Type": "bool" } ] }
//     ]
//   }
//
// "/Game/A/BP_X" loads as the class "BP_X_C" in the package "/Game/A/BP_X". Parameter types:
// "bool", "int32", "float", "FString", "FName". The parent may itself be a Blueprint class
// ("/Game/A/BP_Base"). Objects of the class are constructed by the nearest native class's
// constructor.
#pragma once

#include "Content/ContentRegistry.h"
#include "UObject/Class.h"

class UBlueprintGeneratedClass : public UClass
{
  GENERATED_BODY(UBlueprintGeneratedClass, UClass)

public:
  UBlueprintGeneratedClass() = default;

  /** Takes over the parent's layout, constructor, within-class, configuration name and inherited
   *  flags. */
  void InitializeFromParent(UClass* Parent);
};

/** The loader of the "Blueprint" kind. */
UObject* LoadBlueprintClassAsset(const FAssetLoadContext& Context);
