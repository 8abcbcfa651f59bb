/*
 * Supplies the type names and shared default records of the button, text and scroll box styles,
 * and lists the brushes of the two that hold any. The pointers handed out lead into the record
 * itself, so they stay valid only while that record lives and is not moved.
 */
#include "Styling/SlateTypes.h"

const FName FButtonStyle::TypeName("FButtonStyle");
const FName FTextBlockStyle::TypeName("FTextBlockStyle");
const FName FScrollBoxStyle::TypeName("FScrollBoxStyle");

void FButtonStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  OutBrushes.Add(&Normal);
  OutBrushes.Add(&Hovered);
  OutBrushes.Add(&Pressed);
  OutBrushes.Add(&Disabled);
}

const FButtonStyle& FButtonStyle::GetDefault()
{
  // Built on the first call; later calls return the same object.
  static const FButtonStyle Default;
  return Default;
}

const FTextBlockStyle& FTextBlockStyle::GetDefault()
{
  static const FTextBlockStyle Default;
  return Default;
}

void FScrollBoxStyle::GetResources(TArray<const FSlateBrush*>& OutBrushes) const
{
  OutBrushes.Add(&TopShadowBrush);
  OutBrushes.Add(&BottomShadowBrush);
  OutBrushes.Add(&LeftShadowBrush);
  OutBrushes.Add(&RightShadowBrush);
}

const FScrollBoxStyle& FScrollBoxStyle::GetDefault()
{
  static const FScrollBoxStyle Default;
  return Default;
}
