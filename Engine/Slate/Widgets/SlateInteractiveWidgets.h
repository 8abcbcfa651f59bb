// The interactive widgets: check box, slider, spin box, editable text box and their kin.
#pragma once

#include "Styling/SlateWidgetStyles.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Input/SSpinBox.h"
