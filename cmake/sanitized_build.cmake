# The host tests once more, built apart with AddressSanitizer and
# UndefinedBehaviorSanitizer, so a memory fault or undefined behaviour in
# the virtual PC, the core or the tests fails the run instead of passing by
# chance.
#
# Included by the top CMakeLists.txt, it adds the build step (the target
# sanitized_host_tests, part of the normal build, which configures and
# builds the folder sanitized/ inside this build with its progress shown)
# and one test per GoogleTest program that runs what that step built.
# Run as a script it is the step itself:
#   cmake -DSOURCE=<project> -DBUILD=<folder> -DCOMPILER=<g++> -P sanitized_build.cmake
# Only the test programs and what they need are built, without optimisation
# and with line tables only (a third of the compile time of -O2 -g); the
# folder is kept, so a second build makes only what changed. The step uses
# every core unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.

set(ZK_SANITIZED_PROGRAMS host_tests console_tests startup_tests installer_tests unhook_tests
                          atapi_tests extension_tests driver_tests screenshot_tests)

if(CMAKE_SCRIPT_MODE_FILE)
  set(sanitizers "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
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
set(zk_sanitized_dir ${CMAKE_BINARY_DIR}/sanitized)
add_custom_target(sanitized_host_tests ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBUILD=${zk_sanitized_dir}
          -DCOMPILER=${CMAKE_CXX_COMPILER} -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Building the host tests with ASan and UBSan in ${zk_sanitized_dir}"
  USES_TERMINAL VERBATIM)
# Every report ends the program with a failure; leaks count too.
foreach(program IN LISTS ZK_SANITIZED_PROGRAMS)
  add_test(NAME asan_${program} COMMAND ${zk_sanitized_dir}/bin/${program} --gtest_brief=1
           WORKING_DIRECTORY ${zk_sanitized_dir})
  set_tests_properties(asan_${program} PROPERTIES LABELS sanitizers TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endforeach()
