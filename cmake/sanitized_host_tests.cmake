# The host tests once more, built apart with AddressSanitizer and
# UndefinedBehaviorSanitizer, so a memory fault or undefined behaviour in
# the virtual PC, the core or the tests fails the run instead of passing by
# chance. Only what the host tests need is built (no DOS programs, no test
# kernel); the build folder is kept, so a second run builds only what changed.
#
#   cmake -DSOURCE=<project> -DBUILD=<folder> -DCOMPILER=<g++> [-DEXTRA_FLAGS=<flags>] -P sanitized_host_tests.cmake
#
# The build uses every core unless CMAKE_BUILD_PARALLEL_LEVEL says otherwise.

set(test_programs host_tests console_tests startup_tests installer_tests unhook_tests atapi_tests
                  extension_tests driver_tests zkplay_tests screenshot_tests)
# EXTRA_FLAGS: more flags for this compiler (clang's run leaves out its
# alignment check, which flags the tests' references to the fields of the
# packed DOS layouts; x86 and the DOS target read them anywhere).
set(sanitizers "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer ${EXTRA_FLAGS}")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DZK_WERROR=ON
                        -DZK_SANITIZED_BUILD=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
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
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${test_programs} ${parallel}
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the host tests with sanitizers failed:\n${log}")
endif()

# Every report ends the program with a failure; leaks count too.
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=0:exitcode=1")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
set(failed "")
foreach(program IN LISTS test_programs)
  execute_process(COMMAND ${BUILD}/bin/${program} --gtest_brief=1 WORKING_DIRECTORY ${BUILD}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    message("${program}: passed under ASan and UBSan")
  else()
    message("${program}: FAILED under ASan and UBSan (${result})\n${out}")
    list(APPEND failed ${program})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "failed under the sanitizers: ${failed}")
endif()
