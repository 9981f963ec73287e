# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (kept between
# runs, so a second run builds only what changed):
#
#   cmake -DSOURCE=<project> -DBUILD=<folder> -DCOMPILER=<clang++> -DTARGETS=<names> -P fuzz_targets.cmake
#
# Every report of the sanitizers ends the fuzzing run with a failure.

set(flags "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DZK_WERROR=ON -DZK_FUZZ=ON
                        -DZK_SANITIZED_BUILD=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
                        -DCMAKE_CXX_COMPILER=${COMPILER} "-DCMAKE_CXX_FLAGS=${flags}"
                        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the fuzz build failed:\n${log}")
endif()

set(targets "")
foreach(name IN LISTS TARGETS)
  list(APPEND targets fuzz_${name})
endforeach()
# CMAKE_BUILD_PARALLEL_LEVEL sets the jobs; every core when it is unset.
if(NOT DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} ${cores})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${targets}
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the fuzz targets failed:\n${log}")
endif()
message("built: ${targets}")
