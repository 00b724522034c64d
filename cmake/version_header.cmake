# cmake -DOUT_DIR=DIR -P cmake/version_header.cmake
# Writes DIR/diskloom_version.h for programs built by hand outside the CMake
# build (the fuzz scripts), from the version in CMakeLists.txt's project().
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt line
     REGEX "^project\\(diskloom VERSION [0-9]+\\.[0-9]+\\.[0-9]+")
if(NOT line MATCHES "VERSION (([0-9]+)\\.([0-9]+)\\.([0-9]+))")
  message(FATAL_ERROR "no project(diskloom VERSION x.y.z) in CMakeLists.txt")
endif()
set(PROJECT_VERSION ${CMAKE_MATCH_1})
set(PROJECT_VERSION_MAJOR ${CMAKE_MATCH_2})
set(PROJECT_VERSION_MINOR ${CMAKE_MATCH_3})
set(PROJECT_VERSION_PATCH ${CMAKE_MATCH_4})
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${OUT_DIR}/diskloom_version.h @ONLY)
