# Helpers shared by every module's CMakeLists.txt.
#
#   qv_add_library(<name> SHARED|STATIC|MODULE [QT] SOURCES ... [LIBS ...] [INCLUDES ...])
#     One deliverable. QT adds Qt Widgets and the Qt precompiled header.
#   qv_add_test(<name> [QT] SOURCES ... [LIBS ...])
#     One test executable per module, registered with CTest. Test binaries live in
#     build/tests, outside the installation tree; QV_TEST_ROOT points at the tree and
#     QV_TEST_DATA at the module's tests/data folder.

set(QV_QT_PCH ${CMAKE_SOURCE_DIR}/cmake/qt_pch.h)

function(_qv_use_qt target)
  target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
  target_precompile_headers(${target} PRIVATE ${QV_QT_PCH})
endfunction()

function(qv_add_library name kind)
  cmake_parse_arguments(A "QT" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDES})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(A_QT)
    _qv_use_qt(${name})
  endif()
  if(kind STREQUAL "MODULE")
    set_target_properties(${name} PROPERTIES PREFIX "")
  endif()
  add_dependencies(${name} qv_seed_root)
endfunction()

function(qv_add_test name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           BUILD_RPATH "${QV_BIN_DIR}")
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(A_QT)
    _qv_use_qt(${name})
  endif()
  target_compile_definitions(${name} PRIVATE
    QV_TEST_ROOT="${QV_ROOT_DIR}"
    QV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  add_dependencies(${name} qv_seed_root)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
