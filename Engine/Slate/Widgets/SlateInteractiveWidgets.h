// The interactive widgets: check box, slider, spin box, editable text box, combo box,
// progress bar, tool tip, throbber and colour picker.
#pragma once

#include "Styling/SlateStyle.h"
#include "Styling/SlateWidgetStyles.h"
#include "Widgets/Colors/SColorPicker.h"
#include "Widgets/Images/SThrobber.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SComboBox.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Input/SSpinBox.h"
#include "Widgets/Notifications/SProgressBar.h"
#include "Widgets/SToolTip.h"
#include "Framework/Notifications/NotificationManager.h"
