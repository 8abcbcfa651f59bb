# The style records of the interactive widgets, style sets and the style registry.
target_sources(SlateCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SlateStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlateWidgetStyles.cpp)
