# Shared build settings and the helpers every folder uses to declare its targets.

if(VR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build (clang): every library is compiled with libFuzzer's coverage hooks; the targets
# under tests/fuzz link its driver.
if(VR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VR_FUZZ needs clang (CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings for code of ours (not for third-party headers, which are included as system headers).
function(vr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vr_module(NAME SOURCES ... DEPS ...): one platform-layer module, whose public headers sit beside
# its sources. Its code is the static library NAMEArchive; NAME, the target everything else links,
# brings that archive in whole, so that no static registrant of the module (its module, classes,
# console variables) is ever dropped by the linker, whether or not code names it. More sources:
# vr_module_sources(NAME ...).
function(vr_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name}Archive STATIC ${M_SOURCES})
  set_target_properties(${name}Archive PROPERTIES OUTPUT_NAME ${name})
  target_include_directories(${name}Archive PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}Archive PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  vr_warnings(${name}Archive)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}Archive>")
endfunction()

function(vr_module_sources name)
  target_sources(${name}Archive PRIVATE ${ARGN})
endfunction()

# vr_test(NAME SOURCES ... LIBS ... [LABELS ...]): one GoogleTest suite run by CTest. Suites
# labelled "fast" need no OpenGL and also run under the sanitizer build; "gl" ones draw with the
# real renderer.
function(vr_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  vr_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()
