# The DOS .COM files (tiny model, 16-bit real mode), built by the machine's
# own g++ from the same core sources as the host build plus the DOS backend
# in pc/dos/. Each program: objects built with ZK_DOS_FLAGS, linked with
# pc/dos/com.ld (which asserts that image, BSS and stack fit in 64 KB; a
# resident program with tsr.ld, the driver .SYS with its own script, see
# zk_dos_driver), then objcopy -O binary. The files land in <build>/dos/.
#
# The host build's compiler and linker flags (CXXFLAGS, LDFLAGS, the build
# type's -O2 -g, sanitizers, coverage, profiling) are for Linux programs and
# break a 16-bit link, so the programs are made in a directory scope of their
# own, pc/dos/CMakeLists.txt, where those are cleared (zk_use_own_flags_only,
# which the bare kernel uses too).
#
# Run as a script it does one of three jobs:
#   cmake -DCOM=<file> [-DLIMIT=<bytes>] -P dos.cmake
#     prints the size of one .COM file (and how far below its limit, which
#     the link enforces); the build does that after every link.
#   cmake -DCOM=<file> -DLIMIT=<bytes> -DRESIDENT_MAP=<map> -P dos.cmake
#     the same for a driver, with the bytes it keeps in memory after INIT
#     (its link script refuses more than LIMIT).
#   cmake -DSOURCE=<project> -DCOMPILER=<g++> -DTARGETS=<targets> -P dos.cmake
#     checks that the targets do not take the host build's flags: it
#     configures the project in a fresh folder with flags that no DOS program
#     or freestanding kernel links with, and builds those targets alone.

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TARGETS)
  execute_process(COMMAND mktemp -d OUTPUT_VARIABLE build OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DZK_WERROR=ON
                          -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_BUILD_TYPE=Debug
                          "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined --coverage -pg"
                          "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g -fsanitize=leak"
                          "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address --coverage -pie"
                          -DCMAKE_POSITION_INDEPENDENT_CODE=ON
                  RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target ${TARGETS} --parallel 4
                    RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  endif()
  file(REMOVE_RECURSE ${build})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the targets ${TARGETS} do not build beside host flags:\n${log}")
  endif()
  message("the targets ${TARGETS} build with their own flags only")
  return()
endif()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED RESIDENT_MAP)
  # A driver: its file, and what stays in memory after INIT (the offset of
  # zk_resident_end in the link map), against the goal.
  get_filename_component(name ${COM} NAME)
  file(SIZE ${COM} size)
  file(STRINGS ${RESIDENT_MAP} resident_line REGEX "0x[0-9a-f]+ +zk_resident_end = ")
  string(REGEX REPLACE ".*0x([0-9a-f]+) +zk_resident_end.*" "\\1" resident_hex "${resident_line}")
  math(EXPR resident "0x${resident_hex}")
  message("${name}: ${size} bytes, ${resident} bytes resident after INIT (the link allows ${LIMIT})")
  return()
endif()

if(CMAKE_SCRIPT_MODE_FILE)
  get_filename_component(name ${COM} NAME)
  file(SIZE ${COM} size)
  math(EXPR kilobytes "(${size} + 1023) / 1024")
  if(LIMIT)
    math(EXPR spare "${LIMIT} - ${size}")
    message("${name}: ${size} bytes (${kilobytes} KB), ${spare} below its limit of ${LIMIT}")
  else()
    message("${name}: ${size} bytes (${kilobytes} KB)")
  endif()
  return()
endif()

# zk_use_own_flags_only(): clears, in the calling directory, the compiler and
# linker flags the host build was configured with: CMAKE_CXX_FLAGS and
# CMAKE_EXE_LINKER_FLAGS with those of every build type, position-independent
# code and link-time optimisation. Of the options the top directory gives
# every target only the warnings stay (-Werror with ZK_WERROR). A macro, so
# the variables are set in the directory, where CMake reads them for the
# directory's targets; call it at directory level, before the targets.
macro(zk_use_own_flags_only)
  string(TOUPPER "${CMAKE_BUILD_TYPE};${CMAKE_CONFIGURATION_TYPES}" zk_own_flags_configs)
  foreach(zk_own_flags_kind CXX_FLAGS EXE_LINKER_FLAGS)
    set(CMAKE_${zk_own_flags_kind} "")
    foreach(zk_own_flags_config DEBUG RELEASE RELWITHDEBINFO MINSIZEREL ${zk_own_flags_configs})
      set(CMAKE_${zk_own_flags_kind}_${zk_own_flags_config} "")
    endforeach()
  endforeach()
  set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ZK_WARNINGS}" COMPILE_DEFINITIONS ""
                                      LINK_OPTIONS "")
endmacro()

set(ZK_DOS_SOURCE_DIR ${PROJECT_SOURCE_DIR}/pc/dos)
set(ZK_DOS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/dos)
set(ZK_DOS_LINKER_SCRIPT ${ZK_DOS_SOURCE_DIR}/com.ld)
# A resident program's script: the resident part first, the installing
# part after it.
set(ZK_DOS_TSR_LINKER_SCRIPT ${ZK_DOS_SOURCE_DIR}/tsr.ld)
set(ZK_DOS_LINK_FLAGS
    -m16 -nostdlib -static -no-pie -Wl,--gc-sections
    -Wl,--build-id=none -Wl,-N -Wl,--no-warn-rwx-segments)

if(NOT CMAKE_OBJCOPY)
  find_program(CMAKE_OBJCOPY objcopy)
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_OBJCOPY)
  message(STATUS "DOS .COM files need g++ and objcopy: not built")
  return()
endif()

# The backend and the compiler's memory routines (pc/dos/CMakeLists.txt
# builds the latter without builtins).
set(ZK_DOS_BACKEND_SOURCES
    ${ZK_DOS_SOURCE_DIR}/startup.cpp ${ZK_DOS_SOURCE_DIR}/program.cpp
    ${ZK_DOS_SOURCE_DIR}/environment.cpp ${ZK_DOS_SOURCE_DIR}/interpreter.cpp
    ${ZK_DOS_SOURCE_DIR}/video.cpp ${ZK_DOS_SOURCE_DIR}/console.cpp
    ${ZK_DOS_SOURCE_DIR}/clock.cpp ${PROJECT_SOURCE_DIR}/pc/bios_ticks.cpp
    ${ZK_DOS_SOURCE_DIR}/drives.cpp
    ${ZK_DOS_SOURCE_DIR}/files.cpp ${ZK_DOS_SOURCE_DIR}/multiplex.cpp
    ${PROJECT_SOURCE_DIR}/pc/x86/ports.cpp ${ZK_DOS_SOURCE_DIR}/vectors.cpp
    ${ZK_DOS_SOURCE_DIR}/irq_body.cpp ${ZK_DOS_SOURCE_DIR}/command_tail.cpp
    ${ZK_DOS_SOURCE_DIR}/directory_search.cpp ${ZK_DOS_SOURCE_DIR}/far_memory.cpp
    ${ZK_DOS_SOURCE_DIR}/direct_output.cpp ${ZK_DOS_SOURCE_DIR}/resident.cpp
    ${ZK_DOS_SOURCE_DIR}/dos_identity.cpp
    ${PROJECT_SOURCE_DIR}/pc/x86/memory.cpp)

# zk_dos_objects(target source...): an object library built for DOS.
function(zk_dos_objects target)
  add_library(${target} OBJECT ${ARGN})
  target_compile_options(${target} PRIVATE ${ZK_DOS_FLAGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# The DOS objects of a core library (zk_core_library), made on first use.
# Sets <out> to the object library's name. A name that no core library
# carries is a configure error. With a suffix and flags, objects of their
# own built with those flags besides the DOS ones (for one program).
function(zk_dos_core_objects library out)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SUFFIX" "FLAGS")
  set(target ${library}_dos${arg_SUFFIX})
  if(NOT TARGET ${target})
    get_property(sources GLOBAL PROPERTY ZK_CORE_SOURCES_${library})
    if(NOT sources)
      message(FATAL_ERROR "no core library ${library} for the DOS build")
    endif()
    zk_dos_objects(${target} ${sources})
    target_compile_options(${target} PRIVATE ${arg_FLAGS})
  endif()
  set(${out} ${target} PARENT_SCOPE)
endfunction()

# zk_dos_program(<NAME.COM> ENTRY <source> [LIBRARIES <core library>...]
#                [SOURCES <source>...] [LIMIT <bytes>]
#                [LINKER_SCRIPT <script>] [BACKEND <object library>]
#                [FLAGS <flag>...]): the target
# <name>_com (lower case) that builds <build>/dos/<NAME.COM>. LIMIT is the
# most bytes the file may have: the link fails when it is larger. The
# script is com.ld unless given; the backend zk_dos_backend unless given.
# FLAGS are compiler flags beside the DOS ones for this program: its
# backend and libraries are then built once more with them, once for all
# the programs with the same FLAGS.
function(zk_dos_program com_name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENTRY;LIMIT;LINKER_SCRIPT;BACKEND"
                        "LIBRARIES;SOURCES;FLAGS")
  if(NOT arg_LINKER_SCRIPT)
    set(arg_LINKER_SCRIPT ${ZK_DOS_LINKER_SCRIPT})
  endif()
  if(NOT arg_BACKEND)
    set(arg_BACKEND zk_dos_backend)
  endif()
  get_filename_component(stem ${com_name} NAME_WE)
  string(TOLOWER ${stem} lower)
  set(target ${lower}_com)
  set(suffix "")
  if(arg_FLAGS)
    # Named by the flags, so that the programs built with the same flags
    # share one build of the backend and of each library.
    string(MD5 flags_hash "${arg_FLAGS}")
    string(SUBSTRING ${flags_hash} 0 8 flags_hash)
    set(suffix _flags${flags_hash})
    if(NOT TARGET zk_dos_backend${suffix})
      zk_dos_objects(zk_dos_backend${suffix} ${ZK_DOS_BACKEND_SOURCES})
      target_compile_options(zk_dos_backend${suffix} PRIVATE ${arg_FLAGS})
    endif()
    set(arg_BACKEND zk_dos_backend${suffix})
  endif()
  set(objects $<TARGET_OBJECTS:${arg_BACKEND}>)
  foreach(library IN LISTS arg_LIBRARIES)
    zk_dos_core_objects(${library} library_objects SUFFIX "${suffix}" FLAGS ${arg_FLAGS})
    list(APPEND objects $<TARGET_OBJECTS:${library_objects}>)
  endforeach()
  add_executable(${target} ${arg_ENTRY} ${arg_SOURCES} ${objects})
  target_compile_options(${target} PRIVATE ${ZK_DOS_FLAGS} ${arg_FLAGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${target} PRIVATE ${ZK_DOS_LINK_FLAGS} -Wl,-T,${arg_LINKER_SCRIPT}
                      -Wl,-Map,${ZK_DOS_OUTPUT_DIR}/${stem}.map)
  if(arg_LIMIT)
    target_link_options(${target} PRIVATE -Wl,--defsym,ZK_FILE_LIMIT=${arg_LIMIT})
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${stem}.elf
    RUNTIME_OUTPUT_DIRECTORY ${ZK_DOS_OUTPUT_DIR}
    LINK_DEPENDS ${arg_LINKER_SCRIPT})
  set(com ${ZK_DOS_OUTPUT_DIR}/${com_name})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${com}
    COMMAND ${CMAKE_COMMAND} -DCOM=${com} -DLIMIT=${arg_LIMIT}
            -P ${PROJECT_SOURCE_DIR}/cmake/dos.cmake
    VERBATIM)
endfunction()

# The driver ZKCD_DRV.SYS: its entry code, clock, vectors and standard
# output, the parts of the program backend a driver may use (the console
# character at INIT, conventional memory, ports), and the core libraries.
# All are built for size with register arguments, without jump tables
# (whose entries are 32 bits wide in 16-bit code) and optimised as one
# program at the link (its link script chooses the resident part by
# section names, which survive it; it keeps 1.6 KB less resident), and
# with the atapi library's small data buffer (the driver reads its sectors
# straight into DOS memory). Linked with its own script: the device header
# at offset 0, INIT's part behind the resident one. The link gets the
# compiler's flags too: it generates the code.
set(ZK_DOS_DRIVER_SOURCE_DIR ${ZK_DOS_SOURCE_DIR}/driver)
set(ZK_DOS_DRIVER_LINKER_SCRIPT ${ZK_DOS_DRIVER_SOURCE_DIR}/sys.ld)
set(ZK_DOS_DRIVER_BACKEND_SOURCES
    ${ZK_DOS_DRIVER_SOURCE_DIR}/sys_entry.cpp ${ZK_DOS_DRIVER_SOURCE_DIR}/bios_clock.cpp
    ${PROJECT_SOURCE_DIR}/pc/bios_ticks.cpp
    ${ZK_DOS_DRIVER_SOURCE_DIR}/vectors.cpp ${ZK_DOS_SOURCE_DIR}/irq_body.cpp
    ${ZK_DOS_DRIVER_SOURCE_DIR}/console.cpp ${ZK_DOS_SOURCE_DIR}/direct_output.cpp
    ${ZK_DOS_SOURCE_DIR}/far_memory.cpp ${PROJECT_SOURCE_DIR}/pc/x86/ports.cpp
    ${PROJECT_SOURCE_DIR}/pc/x86/memory.cpp)
set(ZK_DOS_DRIVER_DATA_BUFFER 56)
set(ZK_DOS_DRIVER_FLAGS -mregparm=3 -fno-jump-tables -flto -flto-partition=one)

# zk_dos_driver(<NAME.SYS> ENTRY <source> LIBRARIES <core library>... LIMIT <bytes>
#               [DEFINITIONS <definition>...]): the target <name>_sys. ENTRY
# is the driver's own file that binds its core to the DOS entry (its device
# header and request handlers, pc/dos/driver/sys_entry.h). LIMIT
# is the most the driver may keep in memory after INIT: the link fails
# when the resident part is larger.
function(zk_dos_driver sys_name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENTRY;LIMIT" "LIBRARIES;DEFINITIONS")
  if(NOT arg_LIMIT OR NOT arg_ENTRY)
    message(FATAL_ERROR "zk_dos_driver(${sys_name}) needs its ENTRY and its LIMIT")
  endif()
  get_filename_component(stem ${sys_name} NAME_WE)
  set(sources ${ZK_DOS_DRIVER_BACKEND_SOURCES} ${arg_ENTRY})
  foreach(library IN LISTS arg_LIBRARIES)
    get_property(library_sources GLOBAL PROPERTY ZK_CORE_SOURCES_${library})
    if(NOT library_sources)
      message(FATAL_ERROR "no core library ${library} for ${sys_name}")
    endif()
    list(APPEND sources ${library_sources})
  endforeach()
  string(TOLOWER ${stem} lower)
  set(target ${lower}_sys)
  add_executable(${target} ${sources})
  set(flags ${ZK_DOS_FLAGS} ${ZK_DOS_DRIVER_FLAGS})
  target_compile_options(${target} PRIVATE ${flags})
  target_compile_definitions(${target} PRIVATE
                             ZK_ATAPI_DATA_BUFFER_SIZE=${ZK_DOS_DRIVER_DATA_BUFFER}
                             ZK_ATAPI_NO_TRACE_LINES ${arg_DEFINITIONS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # The limit goes to the link script, which refuses a larger resident part.
  target_link_options(${target} PRIVATE ${flags} -nostdlib -static -no-pie
                      -Wl,--defsym,ZK_RESIDENT_LIMIT=${arg_LIMIT}
                      -Wl,-T,${ZK_DOS_DRIVER_LINKER_SCRIPT} -Wl,--gc-sections
                      -Wl,--build-id=none -Wl,-N -Wl,--no-warn-rwx-segments
                      -Wl,-Map,${ZK_DOS_OUTPUT_DIR}/${stem}.map)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${stem}.elf
    RUNTIME_OUTPUT_DIRECTORY ${ZK_DOS_OUTPUT_DIR}
    LINK_DEPENDS ${ZK_DOS_DRIVER_LINKER_SCRIPT})
  set(sys ${ZK_DOS_OUTPUT_DIR}/${sys_name})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${sys}
    COMMAND ${CMAKE_COMMAND} -DCOM=${sys} -DLIMIT=${arg_LIMIT}
            -DRESIDENT_MAP=${ZK_DOS_OUTPUT_DIR}/${stem}.map
            -P ${PROJECT_SOURCE_DIR}/cmake/dos.cmake
    VERBATIM)
endfunction()

# The programs themselves: pc/dos/CMakeLists.txt, a directory scope of
# their own where the host build's flags are cleared.
add_subdirectory(${ZK_DOS_SOURCE_DIR} ${CMAKE_BINARY_DIR}/dos_programs)
