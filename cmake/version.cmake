# The kit's one version, PROJECT_VERSION, as a header for the programs
# (diskloom_version.h: DISKLOOM_VERSION "x.y.z" and its three numbers) and as
# a Windows version resource.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${CMAKE_BINARY_DIR}/generated/diskloom_version.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
if(WIN32)
  enable_language(RC)
endif()

# diskloom_version_resource(TARGET DESCRIPTION text FILENAME name)
# Gives a Windows program a VERSIONINFO resource: file and product version,
# product name, the description and the file name Windows' properties show.
# It is a resource file of its own, so the program's .rc stays as it is.
function(diskloom_version_resource target)
  cmake_parse_arguments(ARG "" "DESCRIPTION;FILENAME" "" ${ARGN})
  if(NOT ARG_DESCRIPTION OR NOT ARG_FILENAME)
    message(FATAL_ERROR "diskloom_version_resource(${target}): DESCRIPTION and FILENAME are needed")
  endif()
  set(VERSION_DESCRIPTION ${ARG_DESCRIPTION})
  set(VERSION_FILENAME ${ARG_FILENAME})
  get_filename_component(VERSION_INTERNAL_NAME ${ARG_FILENAME} NAME_WE)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
