vr_test(SlateWidgetTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SCheckBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SSpinBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SEditableTextBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SComboBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Widgets/DisplayWidgetsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Framework/Notifications/NotificationManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../SlateCore/Styling/SlateStyleTest.cpp
  LIBS Testing
  LABELS fast)
