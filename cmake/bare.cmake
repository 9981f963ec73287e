# The bare-metal test kernel: the core sources of atapi and console, the
# machine layer of pc/bare and the test program of tests/bare, built as a
# 32-bit multiboot kernel that qemu-system-i386 boots (tests/bare registers
# one boot per machine set-up).
#
# Run as a script (cmake -DSOURCE=.. -DCOMPILER=.. -P bare.cmake) it checks
# that the kernel does not take the host build's flags: it configures the
# project in a fresh folder with flags that no freestanding kernel links
# with, and builds the kernel alone.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND mktemp -d OUTPUT_VARIABLE build OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DZK_WERROR=ON
                          -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_BUILD_TYPE=Debug
                          "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined --coverage -pg"
                          "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g -fsanitize=leak"
                          "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address --coverage -pie"
                          -DCMAKE_POSITION_INDEPENDENT_CODE=ON
                  RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target bare_kernel --parallel 4
                    RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  endif()
  file(REMOVE_RECURSE ${build})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the bare kernel does not build beside host flags:\n${log}")
  endif()
  message("the bare kernel builds with its own flags only")
  return()
endif()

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

if(NOT ZK_BARE_MACHINE_SOURCES OR NOT ZK_BARE_TEST_SOURCES)
  return()
endif()

# The test program checks the atapi library: without its sources there is
# nothing to build.
if(NOT zk_bare_atapi_sources OR NOT EXISTS ${PROJECT_SOURCE_DIR}/atapi/atapi.h)
  message(STATUS "bare test kernel: not built (no atapi library sources yet)")
  return()
endif()

# The kernel target lives in a directory scope of its own (pc/bare/kernel),
# where the compiler and linker flags the host build was configured with are
# cleared.
add_subdirectory(${PROJECT_SOURCE_DIR}/pc/bare/kernel ${CMAKE_BINARY_DIR}/bare_kernel_build)

# The check that it stays so: a fresh configure of the project with host flags
# that no kernel can link with, and a build of the kernel alone.
add_test(NAME bare_kernel_ignores_host_flags
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                 -DCOMPILER=${CMAKE_CXX_COMPILER} -P ${CMAKE_CURRENT_LIST_FILE})
set_tests_properties(bare_kernel_ignores_host_flags PROPERTIES TIMEOUT 300 LABELS bare)
