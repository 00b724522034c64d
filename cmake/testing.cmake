# Under Wine the tests name host files (programs, data) by their Unix paths
# on drive Z:; natively by the paths themselves. HostPath() in
# tests/support/test_support.h forms the same paths at run time.
if(CMAKE_CROSSCOMPILING)
  set(DISKLOOM_HOST_DRIVE "Z:")
else()
  set(DISKLOOM_HOST_DRIVE "")
endif()

# diskloom_test(NAME SOURCES... [LIBS libs...])
# One GoogleTest program, registered with CTest as one test. When cross-built,
# CTest runs it through CMAKE_CROSSCOMPILING_EMULATOR (Wine).
function(diskloom_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
