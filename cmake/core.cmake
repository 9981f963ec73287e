# Core code: everything outside pc/<backend>/. It builds unchanged for every
# target, so it may use only the freestanding headers, no heap, no
# exceptions, no RTTI.

# Flags of the 16-bit real-mode DOS build (tiny model .COM with the stock g++).
# -Oz, not -Os: 64 to 128 bytes less in each binary. -malign-data=abi: an
# array or string is aligned as its elements need, not to 32 bytes (the
# compiler's choice for a fast 32-bit CPU's cache), which saved 25 to 544
# bytes of padding per program.
set(ZK_DOS_FLAGS
    -m16 -march=i386 -Oz -ffreestanding -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pie -fno-pic
    -fno-stack-protector -fcf-protection=none -fno-threadsafe-statics
    -mgeneral-regs-only -mpreferred-stack-boundary=2 -fomit-frame-pointer
    -ffunction-sections -fdata-sections --param=min-pagesize=0 -malign-data=abi)

# The bytes of each read and write buffer of a DOS text file (console/
# text_file.h); empty keeps the size chosen there. A setting so that
# scripts/benchmark-zkinst can build the programs with other sizes.
set(ZK_TEXT_FILE_BUFFER_SIZE "" CACHE STRING "Text-file buffer size in bytes (empty: the default)")
if(ZK_TEXT_FILE_BUFFER_SIZE)
  list(APPEND ZK_DOS_FLAGS -DZK_TEXT_FILE_BUFFER_SIZE=${ZK_TEXT_FILE_BUFFER_SIZE})
  add_compile_definitions(ZK_TEXT_FILE_BUFFER_SIZE=${ZK_TEXT_FILE_BUFFER_SIZE})
endif()

# zk_core_library(name source...): a static library of core sources for the
# host build; the sources are also listed for the freestanding check and the
# DOS and bare builds.
function(zk_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(source IN LISTS ARGN)
    get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(absolute MATCHES "\\.cpp$")
      set_property(GLOBAL APPEND PROPERTY ZK_CORE_SOURCES ${absolute})
      set_property(GLOBAL APPEND PROPERTY ZK_CORE_SOURCES_${name} ${absolute})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ZK_CORE_LIBRARIES ${name})
endfunction()

# A test that compiles every core source with the DOS flags: nothing
# host-only may creep into core.
function(zk_add_freestanding_check)
  get_property(sources GLOBAL PROPERTY ZK_CORE_SOURCES)
  add_test(NAME core_builds_freestanding_for_dos
           COMMAND ${CMAKE_COMMAND}
                   -DCOMPILER=${CMAKE_CXX_COMPILER}
                   "-DFLAGS=${ZK_DOS_FLAGS};-std=c++20;-Wall;-Wextra;-Werror"
                   -DINCLUDE=${PROJECT_SOURCE_DIR}
                   "-DSOURCES=${sources}"
                   -DOUT=${CMAKE_BINARY_DIR}/freestanding-check
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_freestanding.cmake)
endfunction()
