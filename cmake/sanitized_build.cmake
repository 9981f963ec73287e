# The host tests once more, built apart with AddressSanitizer and
# UndefinedBehaviorSanitizer, so a memory fault or undefined behaviour in
# the virtual PC, the core or the tests fails the run instead of passing by
# chance.
#
# Included by the top CMakeLists.txt, it adds two build steps, part of the
# normal build, that configure and build a folder inside this build with
# their progress shown: sanitized_host_tests (g++, folder sanitized/) and
# clang_host_tests (clang, folder clang/); and one test per GoogleTest
# program of each that runs what the step built (asan_..., clang_...).
# Run as a script it is one step:
#   cmake -DSOURCE=<project> -DBUILD=<folder> -DCOMPILER=<c++> [-DEXTRA_FLAGS=<flags>]
#         -P sanitized_build.cmake
# Only the test programs and what they need are built, without optimisation
# and with line tables only (a third of the compile time of -O2 -g); the
# folder is kept, so a second build makes only what changed. The step uses
# every core unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.

set(ZK_SANITIZED_PROGRAMS host_tests console_tests startup_tests installer_tests unhook_tests
                          atapi_tests zkprobe_tests extension_tests dosabi_tests driver_tests
                          zkplay_tests screenshot_tests)
# The extension's tests make their discs with xorriso: without it they are
# not built, and their sanitized runs report SKIPPED as the plain one does.
find_program(ZK_XORRISO xorriso)
if(NOT ZK_XORRISO)
  list(REMOVE_ITEM ZK_SANITIZED_PROGRAMS extension_tests)
endif()

if(CMAKE_SCRIPT_MODE_FILE)
  # EXTRA_FLAGS: more flags for this compiler (clang's build leaves out its
  # alignment check, which flags the tests' references to the fields of the
  # packed DOS layouts; x86 and the DOS target read them anywhere).
  set(sanitizers
      "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer ${EXTRA_FLAGS}")
  if(NOT EXISTS ${BUILD}/CMakeCache.txt)
    message("sanitized build: configuring ${BUILD}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DZK_WERROR=ON
                          -DZK_SANITIZED_BUILD=ON -DCMAKE_BUILD_TYPE=Debug
                          "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1"
                          -DCMAKE_CXX_COMPILER=${COMPILER} "-DCMAKE_CXX_FLAGS=${sanitizers}"
                          "-DCMAKE_EXE_LINKER_FLAGS=${sanitizers}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the sanitized build failed:\n${log}")
  endif()
  if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
    set(parallel --parallel)
  else()
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    set(parallel --parallel ${cores})
  endif()
  # A build of its own beside the outer one (whose make cannot share its
  # job slots with a custom step): its own job count, its progress lines to
  # the terminal as they come.
  set(ENV{MAKEFLAGS} "")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${ZK_SANITIZED_PROGRAMS}
                          ${parallel}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the host tests with sanitizers failed")
  endif()
  return()
endif()

# Without the host tests (no GoogleTest here) there is nothing to build.
if(NOT TARGET host_tests)
  return()
endif()

# zk_add_checked_build(STEP FOLDER COMPILER PREFIX LABELS [EXTRA_FLAGS]): the
# build step STEP (part of the normal build) that makes the host tests in
# <build>/FOLDER with COMPILER and the sanitizers, and a test PREFIX_<program>
# for each program it makes.
function(zk_add_checked_build step folder compiler prefix labels)
  set(dir ${CMAKE_BINARY_DIR}/${folder})
  add_custom_target(${step} ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBUILD=${dir} -DCOMPILER=${compiler}
            "-DEXTRA_FLAGS=${ARGN}" -P ${PROJECT_SOURCE_DIR}/cmake/sanitized_build.cmake
    COMMENT "Building the host tests with ASan and UBSan (${compiler}) in ${dir}"
    USES_TERMINAL VERBATIM)
  # Every report ends the program with a failure; leaks count too.
  foreach(program IN LISTS ZK_SANITIZED_PROGRAMS)
    add_test(NAME ${prefix}_${program} COMMAND ${dir}/bin/${program} --gtest_brief=1
             WORKING_DIRECTORY ${dir})
    set_tests_properties(${prefix}_${program} PROPERTIES LABELS "${labels}" TIMEOUT 600
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endforeach()
  if(NOT ZK_XORRISO)
    zk_skipped_test(${prefix}_extension_tests "xorriso is missing (it makes the test discs)" "${labels}")
  endif()
endfunction()

zk_add_checked_build(sanitized_host_tests sanitized ${CMAKE_CXX_COMPILER} asan sanitizers)

# The same with clang, whose choices (the order in which it evaluates a
# call's arguments, its warnings) differ from g++'s: a fault that g++'s
# choices hide shows here. Without clang++ one test says so.
find_program(ZK_CLANGXX NAMES clang++ clang++-14)
if(ZK_CLANGXX)
  zk_add_checked_build(clang_host_tests clang ${ZK_CLANGXX} clang "sanitizers;clang"
                       -fno-sanitize=alignment)
else()
  add_test(NAME clang_host_tests_need_clang
           COMMAND sh -c "echo 'clang++ is missing: scripts/install-packages test installs it'; exit 1")
  set_tests_properties(clang_host_tests_need_clang PROPERTIES LABELS "sanitizers;clang")
endif()
