// FGeometry: where a widget was arranged: its local size and its position, both relative to its
// parent and absolute (in screen space, the space of pointer events). FPaintGeometry is the
// absolute rectangle a draw element covers.
#pragma once

#include "Containers/String.h"
#include "Layout/SlateRect.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

class SWidget;
struct FArrangedWidget;

struct FPaintGeometry
{
  FVector2D DrawPosition;
  FVector2D DrawSize;

  FPaintGeometry() = default;
  FPaintGeometry(const FVector2D& InDrawPosition, const FVector2D& InDrawSize) : DrawPosition(InDrawPosition), DrawSize(InDrawSize) {}

  FVector2D GetLocalSize() const { return DrawSize; }
  FSlateRect GetRect() const { return FSlateRect::FromPointAndExtent(DrawPosition, DrawSize); }
};

struct FGeometry
{
  /** Size in local space. */
  FVector2D Size;
  /** Offset from the parent's top-left corner. */
  FVector2D Position;
  /** Top-left corner in screen space. */
  FVector2D AbsolutePosition;

  FGeometry() = default;
  FGeometry(const FVector2D& OffsetFromParent, const FVector2D& ParentAbsolutePosition, const FVector2D& InLocalSize)
      : Size(InLocalSize), Position(OffsetFromParent), AbsolutePosition(ParentAbsolutePosition + OffsetFromParent)
  {
  }

  /** The geometry of a root (a window's content) at an absolute position. */
  static FGeometry MakeRoot(const FVector2D& LocalSize, const FVector2D& AbsolutePosition = FVector2D::ZeroVector)
  {
    return FGeometry(AbsolutePosition, FVector2D::ZeroVector, LocalSize);
  }

  /** A child placed at ChildOffset inside this geometry with the given size. */
  FGeometry MakeChild(const FVector2D& ChildOffset, const FVector2D& ChildSize) const
  {
    return FGeometry(ChildOffset, AbsolutePosition, ChildSize);
  }
  FArrangedWidget MakeChild(const TSharedRef<SWidget>& ChildWidget, const FVector2D& ChildOffset, const FVector2D& ChildSize) const;

  FPaintGeometry ToPaintGeometry() const { return FPaintGeometry(AbsolutePosition, Size); }
  /** A rectangle inside this geometry, in local units. */
  FPaintGeometry ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize) const
  {
    return FPaintGeometry(AbsolutePosition + LocalOffset, LocalSize);
  }
  FPaintGeometry ToOffsetPaintGeometry(const FVector2D& LocalOffset) const { return ToPaintGeometry(LocalOffset, Size); }

  FVector2D GetLocalSize() const { return Size; }
  FVector2D GetAbsolutePosition() const { return AbsolutePosition; }
  FVector2D GetAbsoluteSize() const { return Size; }
  FVector2D GetDrawSize() const { return Size; }

  FVector2D AbsoluteToLocal(const FVector2D& AbsoluteCoordinate) const { return AbsoluteCoordinate - AbsolutePosition; }
  FVector2D LocalToAbsolute(const FVector2D& LocalCoordinate) const { return AbsolutePosition + LocalCoordinate; }

  /** The absolute rectangle this geometry covers. */
  FSlateRect GetClippingRect() const { return FSlateRect::FromPointAndExtent(AbsolutePosition, Size); }
  FSlateRect GetLayoutBoundingRect() const { return GetClippingRect(); }

  /** True when the absolute point lies inside (right and bottom edges excluded). */
  bool IsUnderLocation(const FVector2D& AbsoluteCoordinate) const { return GetClippingRect().ContainsPoint(AbsoluteCoordinate); }

  bool operator==(const FGeometry& Other) const
  {
    return Size == Other.Size && Position == Other.Position && AbsolutePosition == Other.AbsolutePosition;
  }

  FString ToString() const
  {
    return FString::Printf(u"[Abs=(%f, %f) Size=(%f, %f)]", AbsolutePosition.X, AbsolutePosition.Y, Size.X, Size.Y);
  }
};
