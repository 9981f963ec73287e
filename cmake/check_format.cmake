# Fails when a C++ source of the project differs from what clang-format
# makes of it (the root .clang-format). Run as: cmake -DCLANG_FORMAT=..
# -DROOT=.. -P check_format.cmake
#
# The sources are looked for in the project's own folders only (never in a
# build folder, whose tree is large), and clang-format checks them all in
# one run; the files it names are the ones that differ.
file(GLOB top_entries LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(sources "")
foreach(entry IN LISTS top_entries)
  if(IS_DIRECTORY ${ROOT}/${entry} AND NOT entry MATCHES "^(build|\\.)")
    file(GLOB_RECURSE found ${ROOT}/${entry}/*.cpp ${ROOT}/${entry}/*.h)
    list(APPEND sources ${found})
  endif()
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${sources}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE report)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*:[0-9]+:[0-9]+: error" lines "${report}")
  set(unformatted "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" file "${line}")
    list(APPEND unformatted ${file})
  endforeach()
  list(REMOVE_DUPLICATES unformatted)
  if(NOT unformatted)
    message(FATAL_ERROR "clang-format failed:\n${report}")
  endif()
  list(JOIN unformatted "\n  " listing)
  message(FATAL_ERROR "not clang-formatted:\n  ${listing}")
endif()
list(LENGTH sources count)
message("${count} sources are clang-formatted")
