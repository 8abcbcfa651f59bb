# Style assets over the suite's own content folder (its widget-style assets and images).
vr_test(StyleAssetTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StyleAssetTestTypes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SlateGameResourcesTest.cpp
  LIBS SlateCore TestingLog
  LABELS fast)
target_include_directories(StyleAssetTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(StyleAssetTests PRIVATE VR_TEST_CONTENT_DIR="${CMAKE_CURRENT_LIST_DIR}/Content/")
