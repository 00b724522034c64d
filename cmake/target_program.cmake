# Programs for the target machine and the check of what every .exe imports.
#
# Usage (Windows builds; elsewhere these do nothing):
#
#   add_executable(launcher WIN32 launcher_main.cpp)
#   diskloom_target_program(launcher)
#
#     Makes a WIN32 executable a target-machine program: it starts on every
#     Windows from 95 and NT 4 on. No C runtime (neither its DLL nor its
#     start-up): the entry point, new/delete on HeapAlloc, memcpy & co., the
#     stack probe and __cxa_pure_virtual come from runtime/; the program's
#     entry is WinMain. C++ without exceptions, RTTI or thread-safe statics;
#     headers for Windows 95/NT 4 (_WIN32_WINNT=WINVER=0x0400); subsystem
#     version 4.0, section alignment 4096, no TLS. The import audit checks it
#     against cmake/imports/target-machine.txt.
#     Everything linked into it must be free of C runtime calls: libraries of
#     our own get the same compile rules with diskloom_target_code(<lib>)
#     (platform and support have them). A function newer than Windows 95 / NT 4
#     is looked up with GetProcAddress and the program falls back without it.
#
#   diskloom_packager_program(compress)
#
#     Registers a packager's program (starts on Windows 2000 and later) with
#     the import audit, against cmake/imports/packager.txt.
#
#   diskloom_target_code(<target>)
#
#     The compile rules of target-machine code alone, for a library that is
#     linked into target programs (it may be linked into others too).
#
#   diskloom_import_audit()
#
#     Called once at the end of the top-level CMakeLists: adds the test
#     import_audit over every registered program.
#
# Tests that want to run a program on Windows 98 as well use the command
# ${DISKLOOM_WIN98_RUN} in place of the default emulator (see
# diskloom_test_on_win98 in cmake/testing.cmake).

set(DISKLOOM_IMPORT_LISTS ${CMAKE_CURRENT_LIST_DIR}/imports)

function(diskloom_target_code target)
  if(NOT WIN32)
    return()
  endif()
  target_compile_definitions(${target} PRIVATE _WIN32_WINNT=0x0400 WINVER=0x0400)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics>
    -fno-asynchronous-unwind-tables -fno-stack-protector)
endfunction()

function(diskloom_target_program target)
  if(NOT WIN32)
    return()
  endif()
  diskloom_target_code(${target})
  target_link_libraries(${target} PRIVATE diskloom_target_runtime)
  target_link_options(${target} PRIVATE
    -nostdlib -nostartfiles
    -Wl,-e,_TargetProgramStart@0
    -Wl,--subsystem,windows:4.0
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0
    -Wl,--section-alignment,4096 -Wl,--file-alignment,512)
  set_property(GLOBAL APPEND PROPERTY DISKLOOM_TARGET_PROGRAMS ${target})
endfunction()

function(diskloom_packager_program target)
  if(NOT WIN32)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY DISKLOOM_PACKAGER_PROGRAMS ${target})
endfunction()

function(diskloom_import_audit)
  if(NOT WIN32)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY DISKLOOM_TARGET_PROGRAMS)
  get_property(packagers GLOBAL PROPERTY DISKLOOM_PACKAGER_PROGRAMS)
  set(args)
  foreach(t IN LISTS targets)
    list(APPEND args target-machine=$<TARGET_FILE:${t}>)
  endforeach()
  foreach(t IN LISTS packagers)
    list(APPEND args packager=$<TARGET_FILE:${t}>)
  endforeach()
  find_program(DISKLOOM_OBJDUMP NAMES ${CMAKE_OBJDUMP} i686-w64-mingw32-objdump objdump REQUIRED)
  add_test(NAME import_audit
    COMMAND bash ${CMAKE_SOURCE_DIR}/cmake/import_audit.sh ${DISKLOOM_OBJDUMP}
            ${DISKLOOM_IMPORT_LISTS} ${CMAKE_BINARY_DIR}/bin ${args})
  # The audit catches what it is for: an import struck from the list fails.
  add_test(NAME import_audit_rejects
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/import_audit_test.sh
            ${DISKLOOM_OBJDUMP} ${CMAKE_SOURCE_DIR}/cmake/import_audit.sh
            ${DISKLOOM_IMPORT_LISTS} $<TARGET_FILE:launcher>)
endfunction()
