# bv_folder(<name> [DEPS <targets>...] [TEST_DEPS <targets>...])
#
# One static library bv_<name> from the .cpp files of the calling folder, and,
# when tests/ holds .cpp files, one test program bv_<name>_tests registered with
# CTest. A new folder under src/ needs only a CMakeLists.txt calling this.

set(BV_PCH_HEADERS
    <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QDateTime>
    <QtCore/QVariant> <QtCore/QObject> <memory> <string> <vector> <mutex> <functional>)

# One precompiled header shared by every library and one by every test program
# (REUSE_FROM): built once each instead of once per target. Test programs build at -Og.
set(BV_TEST_COMPILE_OPTIONS -Og)

# Called once for each in the top folder, before the folders that reuse them.
function(bv_shared_pch target)
  set(_source ${CMAKE_BINARY_DIR}/${target}.cpp)
  if(NOT EXISTS ${_source})
    file(WRITE ${_source} "// Holds the shared precompiled header.\n")
  endif()
  add_library(${target} STATIC ${_source})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  if(target STREQUAL bv_test_pch)
    target_link_libraries(${target} PRIVATE Qt6::Core GTest::gtest)
    target_compile_options(${target} PRIVATE ${BV_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${target} PRIVATE ${BV_PCH_HEADERS} <gtest/gtest.h>)
  else()
    target_link_libraries(${target} PRIVATE Qt6::Core)
    target_precompile_headers(${target} PRIVATE ${BV_PCH_HEADERS})
  endif()
endfunction()

function(bv_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  set(target bv_${name})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_src})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${target} REUSE_FROM bv_lib_pch)
  set_property(GLOBAL APPEND PROPERTY BV_LIBRARIES ${target})

  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(_tests)
    bv_test_program(${target}_tests SOURCES ${_tests} DEPS ${target} ${ARG_TEST_DEPS})
  endif()
endfunction()

# bv_test_program(<target> SOURCES ... DEPS ... [SERIAL]): a GoogleTest program whose cases CTest
# finds when it runs. SERIAL runs its cases alone (they load the whole machine or its limits).
function(bv_test_program target)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  # Not in the program folder: beside the program they would find its module libraries.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} bv_testsupport)
  target_compile_options(${target} PRIVATE ${BV_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM bv_test_pch)
  set(_serial "")
  if(ARG_SERIAL)
    set(_serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
                       PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_serial})
endfunction()
