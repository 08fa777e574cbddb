# Runs one libFuzzer target for a bounded time on a copy of its seeds.
#   cmake -DFUZZER=<binary> -DSEEDS=<folder> -DARTIFACTS=<prefix> -DSECONDS=<n>
#         -DSCRATCH=<folder> [-DDICTIONARY=<file>] -P RunFuzzer.cmake
# The corpus grows while fuzzing; the copy lives in a folder of its own under
# the build's scratch folder, removed afterwards whatever the outcome.
string(RANDOM LENGTH 12 suffix)
set(work "${SCRATCH}/keyloom-fuzz-${suffix}")
file(MAKE_DIRECTORY ${work})
file(GLOB seeds ${SEEDS}/*)
file(COPY ${seeds} DESTINATION ${work})

set(options -max_total_time=${SECONDS} -timeout=10 -artifact_prefix=${ARTIFACTS} -print_final_stats=1)
if(DICTIONARY AND EXISTS ${DICTIONARY})
    list(APPEND options -dict=${DICTIONARY})
endif()
execute_process(COMMAND ${FUZZER} ${options} ${work} RESULT_VARIABLE result)
file(REMOVE_RECURSE ${work})
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input is kept under ${ARTIFACTS}*")
endif()
