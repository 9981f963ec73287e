# Runs one fuzz target for a fixed time on its seed corpus:
#
#   cmake -DPROGRAM=<target> -DSEEDS=<corpus in the tree> -DWORK=<folder> -P fuzz_run.cmake
#
# ZK_FUZZ_SECONDS in the environment sets the time (60 s by default). New
# inputs go to WORK, in the build folder; the seeds in the tree stay as they
# are. A crash, a sanitizer's report, a leak or an input slower than 10 s
# fails the run; libFuzzer leaves the input that did it in WORK as crash-*,
# timeout-* or leak-*.

set(seconds 60)
if(DEFINED ENV{ZK_FUZZ_SECONDS} AND NOT "$ENV{ZK_FUZZ_SECONDS}" STREQUAL "")
  set(seconds $ENV{ZK_FUZZ_SECONDS})
endif()
file(MAKE_DIRECTORY ${WORK})
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=0")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
execute_process(COMMAND ${PROGRAM} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048
                        -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK} ${SEEDS}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${out}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}) after ${seconds} s or less:\n${out}")
endif()
message("${PROGRAM}: ${seconds} s clean (${runs})")
