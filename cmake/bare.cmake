# The bare-metal test kernel: the core sources of atapi, console and the
# driver, the machine layer of pc/bare and the test program of tests/bare, built as a
# 32-bit multiboot kernel that qemu-system-i386 boots (tests/bare registers
# one boot per machine set-up).

set(ZK_BARE_FLAGS
    -O2 -g -m32 -march=i586 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pie -fno-pic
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
get_property(zk_bare_driver_sources GLOBAL PROPERTY ZK_CORE_SOURCES_driver_core)

# The kernel target lives in a directory scope of its own (pc/bare/kernel),
# where the compiler and linker flags the host build was configured with are
# cleared.
add_subdirectory(${PROJECT_SOURCE_DIR}/pc/bare/kernel ${CMAKE_BINARY_DIR}/bare_kernel_build)

# The check that it stays so: a fresh configure of the project with host flags
# that no kernel can link with, and a build of the kernel alone (the script
# mode of cmake/dos.cmake, which checks the DOS programs the same way).
add_test(NAME bare_kernel_ignores_host_flags
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                 -DCOMPILER=${CMAKE_CXX_COMPILER} -DTARGETS=bare_kernel
                 -P ${PROJECT_SOURCE_DIR}/cmake/dos.cmake)
set_tests_properties(bare_kernel_ignores_host_flags PROPERTIES TIMEOUT 300 LABELS bare)
