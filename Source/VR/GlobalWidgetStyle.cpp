// UGlobalWidgetStyle: the style asset's object, registered with its one reflected property.
#include "GlobalWidgetStyle.h"

#include "UObject/CompiledIn.h"

IMPLEMENT_UCLASS(UGlobalWidgetStyle, "/Script/VR", CLASS_MinimalAPI)
{
  REFLECT_PROPERTY(WidgetStyle, EditAnywhere);
}
