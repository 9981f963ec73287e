# Fails when a C++ source of the project differs from what clang-format
# makes of it (the root .clang-format). Run as: cmake -DCLANG_FORMAT=..
# -DROOT=.. -P check_format.cmake
file(GLOB_RECURSE sources ${ROOT}/*.cpp ${ROOT}/*.h)
list(FILTER sources EXCLUDE REGEX "^${ROOT}/build[^/]*/")
set(unformatted "")
foreach(source IN LISTS sources)
  execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${source}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    list(APPEND unformatted ${source})
  endif()
endforeach()
if(unformatted)
  list(JOIN unformatted "\n  " listing)
  message(FATAL_ERROR "not clang-formatted:\n  ${listing}")
endif()
list(LENGTH sources count)
message("${count} sources are clang-formatted")
