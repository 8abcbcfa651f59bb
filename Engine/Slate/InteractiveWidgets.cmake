# The interactive widgets of the Slate module: inputs, lists, notifications and their kin.
vr_module_sources(Slate
  ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SEditableTextBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SSlider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Widgets/Colors/SColorPicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Widgets/Images/SThrobber.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Widgets/Notifications/SProgressBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Widgets/SToolTip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Framework/Notifications/NotificationManager.cpp)
