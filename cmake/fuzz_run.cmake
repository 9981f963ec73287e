# Runs one fuzz target for a fixed time on its seed corpus:
#
#   cmake -DPROGRAM=<target> -DSEEDS=<corpus in the tree> -DWORK=<folder>
#         -DFINDINGS=<folder> -P fuzz_run.cmake
#
# ZK_FUZZ_SECONDS in the environment sets the time (60 s by default),
# ZK_FUZZ_SEED libFuzzer's random seed (1 by default, so that a run on the
# same corpus tries the same inputs in the same order; only how many it
# gets through in the time depends on the machine). New inputs go to WORK,
# in the build folder; the seeds in the tree stay as they are. A crash, a
# sanitizer's report, a leak or an input slower than 10 s fails the run;
# libFuzzer writes the input that did it to FINDINGS (crash-*, timeout-*,
# leak-*, oom-*), never into the corpus, and the failure names its path.
#
# Findings of earlier runs are tried again first, each on its own: one that
# still fails fails the test with its path; one that no longer fails is
# moved to FINDINGS/mended/, so a mended fault neither fails a later run
# nor is lost.

set(seconds 60)
if(DEFINED ENV{ZK_FUZZ_SECONDS} AND NOT "$ENV{ZK_FUZZ_SECONDS}" STREQUAL "")
  set(seconds $ENV{ZK_FUZZ_SECONDS})
endif()
set(seed 1)
if(DEFINED ENV{ZK_FUZZ_SEED} AND NOT "$ENV{ZK_FUZZ_SEED}" STREQUAL "")
  set(seed $ENV{ZK_FUZZ_SEED})
endif()
set(limits -timeout=10 -rss_limit_mb=2048)
set(finding_globs crash-* timeout-* leak-* oom-* slow-unit-*)
file(MAKE_DIRECTORY ${WORK} ${FINDINGS})
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=0")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")

# Findings that older runs left inside the corpus folder go with the others.
foreach(glob IN LISTS finding_globs)
  file(GLOB strays ${WORK}/${glob})
  foreach(stray IN LISTS strays)
    get_filename_component(name ${stray} NAME)
    file(RENAME ${stray} ${FINDINGS}/${name})
  endforeach()
endforeach()

set(old "")
foreach(glob IN LISTS finding_globs)
  file(GLOB found ${FINDINGS}/${glob})
  list(APPEND old ${found})
endforeach()
foreach(finding IN LISTS old)
  execute_process(COMMAND ${PROGRAM} ${limits} ${finding} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} still fails (${result}) on an earlier finding;"
                        " run it again with\n  ${PROGRAM} ${finding}\n${out}")
  endif()
  get_filename_component(name ${finding} NAME)
  file(MAKE_DIRECTORY ${FINDINGS}/mended)
  file(RENAME ${finding} ${FINDINGS}/mended/${name})
  message("${PROGRAM}: an earlier finding no longer fails, kept as ${FINDINGS}/mended/${name}")
endforeach()

execute_process(COMMAND ${PROGRAM} -seed=${seed} -max_total_time=${seconds} ${limits}
                        -print_final_stats=1 -artifact_prefix=${FINDINGS}/ ${WORK} ${SEEDS}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${out}")
if(NOT result EQUAL 0)
  string(REGEX MATCH "written to ([^\n]*)" written "${out}")
  set(again "")
  if(written)
    set(again "; run it again with\n  ${PROGRAM} ${CMAKE_MATCH_1}")
  endif()
  message(FATAL_ERROR "${PROGRAM} failed (${result}) after ${seconds} s or less, seed ${seed}"
                      "${again}\n${out}")
endif()
message("${PROGRAM}: ${seconds} s clean, seed ${seed} (${runs})")
