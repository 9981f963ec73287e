# Compiles each core source with the DOS flags; fails on the first error.
# Run as: cmake -DCOMPILER=.. -DFLAGS=.. -DINCLUDE=.. -DSOURCES=.. -DOUT=.. -P
if(NOT SOURCES)
  message(FATAL_ERROR "no core sources to check")
endif()
file(MAKE_DIRECTORY ${OUT})
set(failed 0)
set(count 0)
foreach(source IN LISTS SOURCES)
  math(EXPR count "${count} + 1")
  get_filename_component(stem ${source} NAME_WE)
  execute_process(COMMAND ${COMPILER} ${FLAGS} -I${INCLUDE} -c ${source} -o ${OUT}/${count}_${stem}.o
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)

  if(NOT result EQUAL 0)
    message("FAILED: ${source}\n${out}${err}")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "core sources do not build freestanding")
endif()
message("${count} core sources build freestanding for DOS")
