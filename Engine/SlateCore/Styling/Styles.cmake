# The style records of the interactive widgets, style sets and the style registry; the style
# assets (reflected records in objects of the content folder) and the sets over a content folder.
vr_module_sources(SlateCore
  ${CMAKE_CURRENT_LIST_DIR}/SlateStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlateWidgetStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlateWidgetStyleAsset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SlateGameResources.cpp)
