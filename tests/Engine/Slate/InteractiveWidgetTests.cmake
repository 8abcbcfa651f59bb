vr_test(SlateWidgetTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SCheckBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SSpinBoxTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Widgets/Input/SEditableTextBoxTest.cpp
  LIBS Testing
  LABELS fast)
