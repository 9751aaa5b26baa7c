# Floors: a module's folder is private to it. Its own code and tests include its headers as
# "<folder>/x.h" (kernel/x.h, app/printlink/x.h) through a link in the build tree; every other
# target sees only platform/include and the headers the module exports, through forwarding
# headers of the same names. Including anything else fails to compile (tests/floors).
#
# EXPORTS are for every target that links the module; INTERNAL_EXPORTS only for the platform,
# the driver, the device's programs, the tools, benchmarks and tests: the application and its
# framework and kit (CE_OUTSIDE_PLATFORM) do not see them.
function(ce_floor target)
  cmake_parse_arguments(F "" "FOLDER" "EXPORTS;INTERNAL_EXPORTS" ${ARGN})
  if(NOT F_FOLDER)
    set(F_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  ce_floor_own(${target} FOLDER ${F_FOLDER})
  ce_floor_name(name ${F_FOLDER})
  set(root ${PROJECT_BINARY_DIR}/floors/${target})
  _ce_floor_forwarders(${root}/exports ${name} ${F_FOLDER} ${F_EXPORTS})
  _ce_floor_forwarders(${root}/internal ${name} ${F_FOLDER} ${F_INTERNAL_EXPORTS})
  target_include_directories(${target} INTERFACE ${root}/exports
    $<$<NOT:$<BOOL:$<TARGET_PROPERTY:CE_OUTSIDE_PLATFORM>>>:${root}/internal>)
endfunction()

# ce_floor_own(<target> [FOLDER dir]): the target is part of the folder's module and sees all
# of it (a module's own programs and fixtures).
function(ce_floor_own target)
  cmake_parse_arguments(F "" "FOLDER" "" ${ARGN})
  if(NOT F_FOLDER)
    set(F_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  ce_floor_name(name ${F_FOLDER})
  string(MAKE_C_IDENTIFIER ${name} link_set)
  set(own ${PROJECT_BINARY_DIR}/floors/own/${link_set})
  if(NOT IS_SYMLINK ${own}/${name})
    get_filename_component(parent ${own}/${name} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${F_FOLDER} ${own}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/include ${own})
endfunction()

# The name a folder's headers are included by: its path without the leading "platform/".
function(ce_floor_name out folder)
  file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${folder})
  string(REGEX REPLACE "^platform/" "" name ${name})
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(_ce_floor_forwarders dir name folder)
  set(wanted "")
  foreach(header ${ARGN})
    if(NOT EXISTS ${folder}/${header})
      message(FATAL_ERROR "${name} exports ${header}, which is not there")
    endif()
    file(CONFIGURE OUTPUT ${dir}/${name}/${header} CONTENT "#include \"${folder}/${header}\"\n")
    list(APPEND wanted ${dir}/${name}/${header})
  endforeach()
  file(GLOB_RECURSE present ${dir}/*.h)
  foreach(file ${present})
    if(NOT file IN_LIST wanted)
      file(REMOVE ${file})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${dir})
endfunction()

# Seconds a test may take: the sanitizer build runs about three times slower.
if(CE_SANITIZE)
  set(CE_TEST_TIMEOUT 360)
else()
  set(CE_TEST_TIMEOUT 120)
endif()

# ce_module(<name> [DEPS libs...] [TEST_DEPS libs...] [EXPORTS headers...]
#           [INTERNAL_EXPORTS headers...])
#
# A module is one folder: its *.cpp files make the shared library <name> (shared, so that the
# programs and the shared objects they load see one platform state), and its tests/*.cpp
# files make the GoogleTest binary <name>_tests, registered with CTest. Its headers are its
# own but for the exported ones (ce_floor above).
function(ce_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS;EXPORTS;INTERNAL_EXPORTS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    message(FATAL_ERROR "module ${name} has no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform/include)
  ce_floor(${name} EXPORTS ${M_EXPORTS} INTERNAL_EXPORTS ${M_INTERNAL_EXPORTS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder MATCHES "^(platform|driver)/")
    set_target_properties(${name} PROPERTIES CE_OUTSIDE_PLATFORM ON)
  endif()
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  ce_module_tests(${name} ${name} ${M_TEST_DEPS})
endfunction()

# ce_module_tests(<name> <libs...>): tests/*.cpp of the current folder as <name>_tests. Its
# golden pictures are in tests/golden, which the tests know as CE_GOLDEN_DIR.
function(ce_module_tests name)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  ce_floor_own(${name}_tests)
  target_link_libraries(${name}_tests PRIVATE ${ARGN} ce_testing GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE CE_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/golden")
  # A test file's compile time is mostly GoogleTest's header and the standard library, read
  # once per test program here, and optimising what is mostly calls into the code under
  # test: the tests are made for compile speed (about a third of the time), what they test
  # with the project's flags.
  target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <filesystem> <functional> <string> <vector>)
  target_compile_options(${name}_tests PRIVATE -Og -g1)
  gtest_discover_tests(${name}_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${CE_TEST_TIMEOUT} ENVIRONMENT "CE_BIN_DIR=${CMAKE_RUNTIME_OUTPUT_DIRECTORY};CE_DISPLAY=none")
endfunction()
