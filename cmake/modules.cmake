# ce_module(<name> [DEPS libs...] [TEST_DEPS libs...])
#
# A module is one folder: its *.cpp files make the shared library <name> (shared, so that the
# programs and the shared objects they load see one platform state), and its tests/*.cpp
# files make the GoogleTest binary <name>_tests, registered with CTest.
function(ce_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    return()  # a module whose first file has not arrived yet
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC
    ${PROJECT_SOURCE_DIR}/platform/include ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  ce_module_tests(${name} ${name} ${M_TEST_DEPS})
endfunction()

# ce_module_tests(<name> <libs...>): tests/*.cpp of the current folder as <name>_tests.
function(ce_module_tests name)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  target_link_libraries(${name}_tests PRIVATE ${ARGN} ce_testing GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name}_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ENVIRONMENT "CE_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};CE_DISPLAY=none")
endfunction()
