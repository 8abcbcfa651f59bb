// Umbrella header of the CoreUObject module: objects, classes, reflection, packages, loading,
// the content registry, script classes and modules.
#pragma once

#include "Core.h"
#include "UObject/ObjectMacros.h"
#include "UObject/UObjectBase.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/CompiledIn.h"
#include "UObject/Casts.h"
#include "UObject/ConstructorHelpers.h"
#include "Templates/SubclassOf.h"
#include "Content/ContentRegistry.h"
#include "Script/ScriptRegistry.h"
#include "Script/BlueprintGeneratedClass.h"
#include "Modules/ModuleInterface.h"
#include "Modules/ModuleManager.h"
