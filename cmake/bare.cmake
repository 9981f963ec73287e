# The bare-metal test kernel: the core sources of atapi and console, the
# machine layer of pc/bare and the test program of tests/bare, built as a
# 32-bit multiboot kernel that qemu-system-i386 boots (tests/bare registers
# one boot per machine set-up).

set(ZK_BARE_FLAGS
    -m32 -march=i586 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pie -fno-pic
    -fno-stack-protector -fno-threadsafe-statics -fno-asynchronous-unwind-tables
    -fno-unwind-tables -mgeneral-regs-only -fcf-protection=none -ffunction-sections
    -fdata-sections)
set(ZK_BARE_LINK_SCRIPT ${PROJECT_SOURCE_DIR}/pc/bare/kernel.ld)

# The kernel needs g++ with a 32-bit libgcc (g++-multilib); without it the
# rest of the project still builds.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -m32 -print-libgcc-file-name
                OUTPUT_VARIABLE zk_bare_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE zk_bare_libgcc_result ERROR_QUIET)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT zk_bare_libgcc_result EQUAL 0
   OR NOT EXISTS "${zk_bare_libgcc}")
  message(STATUS "bare test kernel: not built (needs g++ with a 32-bit libgcc, g++-multilib)")
  return()
endif()

file(GLOB ZK_BARE_MACHINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/pc/bare/*.cpp)
list(APPEND ZK_BARE_MACHINE_SOURCES ${PROJECT_SOURCE_DIR}/pc/x86/ports.cpp
            ${PROJECT_SOURCE_DIR}/pc/x86/memory.cpp)
file(GLOB ZK_BARE_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/bare/*.cpp)
get_property(zk_bare_console_sources GLOBAL PROPERTY ZK_CORE_SOURCES_console)
get_property(zk_bare_atapi_sources GLOBAL PROPERTY ZK_CORE_SOURCES_atapi)

if(NOT ZK_BARE_MACHINE_SOURCES OR NOT ZK_BARE_TEST_SOURCES)
  return()
endif()

# The test program checks the atapi library: without its sources there is
# nothing to build.
if(NOT zk_bare_atapi_sources OR NOT EXISTS ${PROJECT_SOURCE_DIR}/atapi/atapi.h)
  message(STATUS "bare test kernel: not built (no atapi library sources yet)")
  return()
endif()

add_executable(bare_kernel ${ZK_BARE_MACHINE_SOURCES} ${ZK_BARE_TEST_SOURCES}
                           ${zk_bare_console_sources} ${zk_bare_atapi_sources})
set_target_properties(bare_kernel PROPERTIES OUTPUT_NAME zk_bare_kernel SUFFIX .elf
                                             RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bare
                                             LINK_DEPENDS ${ZK_BARE_LINK_SCRIPT})
target_include_directories(bare_kernel PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(bare_kernel PRIVATE ${ZK_BARE_FLAGS})
# Unused sections go, so a console routine the kernel never calls needs no
# machine service of its own.
target_link_options(bare_kernel PRIVATE -m32 -nostdlib -static -no-pie -Wl,--gc-sections
                    -Wl,--build-id=none -Wl,--no-warn-rwx-segments -Wl,-T,${ZK_BARE_LINK_SCRIPT})
target_link_libraries(bare_kernel PRIVATE gcc)
# The memory routines must stay loops, not calls to themselves.
set_source_files_properties(${PROJECT_SOURCE_DIR}/pc/x86/memory.cpp TARGET_DIRECTORY bare_kernel
                            PROPERTIES COMPILE_OPTIONS
                                       "-fno-builtin;-fno-tree-loop-distribute-patterns")
