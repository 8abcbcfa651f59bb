#include "Widgets/SNullWidget.h"

#include "Widgets/SLeafWidget.h"

namespace
{
class SNullWidgetContent final : public SLeafWidget
{
public:
  SNullWidgetContent() { Visibility = EVisibility::SelfHitTestInvisible; }

  int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&,
                bool) const override
  {
    return LayerId;
  }
  FVector2D ComputeDesiredSize() const override { return FVector2D::ZeroVector; }
};

TSharedRef<SWidget> MakeNullWidget()
{
  const TSharedRef<SWidget> Widget(new SNullWidgetContent());
  Widget->SetDebugInfo("SNullWidget", __FILE__, __LINE__);
  return Widget;
}
}  // namespace

// Never destroyed: slots of widgets held by static objects still refer to it while the process exits.
const TSharedRef<SWidget>& SNullWidget::NullWidget = *new TSharedRef<SWidget>(MakeNullWidget());
