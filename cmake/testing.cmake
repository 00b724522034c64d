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

# diskloom_test_on_win98(NAME [RESOURCE_LOCK lock])
# Runs the test program NAME a second time, as the test NAME_win98, under Wine
# set to Windows 98 (its own prefix, build/.../wineprefix98), so that the
# branches for the 9x family run, not only compile. Cross builds only. A test
# that locks a resource of its prefix (c:\_install) names the lock of the
# Windows 98 prefix with RESOURCE_LOCK. The tests carry the label win98.
function(diskloom_test_on_win98 name)
  if(NOT CMAKE_CROSSCOMPILING OR NOT DISKLOOM_WIN98_RUN)
    return()
  endif()
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "" ${ARGN})
  add_test(NAME ${name}_win98 COMMAND ${DISKLOOM_WIN98_RUN} $<TARGET_FILE:${name}>)
  # The test program may check that it really runs on the 9x family.
  # The label lets the test command run these in a virtual display of their
  # own: two prefixes in one display take the foreground from each other.
  set_tests_properties(${name}_win98 PROPERTIES TIMEOUT 600 LABELS win98
                       ENVIRONMENT DISKLOOM_EXPECT_WINDOWS_9X=1)
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${name}_win98 PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
endfunction()
