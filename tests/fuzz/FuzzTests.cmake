# Included once per fuzz target (${name}) by tests/CMakeLists.txt. Two tests:
# the seed corpus run once as a regression, and a fuzzing session of about a
# minute on a throw-away copy of the seeds, so the repository is never
# written. A crash, a sanitizer finding or a failed check fails either test;
# the input that caused it is kept under fuzz-artifacts/ in the build folder.
file(GLOB fuzz_seeds CONFIGURE_DEPENDS ${KEYLOOM_FIXTURES_DIR}/fuzz-seeds/*)
if(NOT fuzz_seeds)
    # Without inputs the regression run would start fuzzing without end.
    message(FATAL_ERROR "no seed inputs in ${KEYLOOM_FIXTURES_DIR}/fuzz-seeds")
endif()
set(fuzz_artifacts ${CMAKE_CURRENT_BINARY_DIR}/fuzz-artifacts)
file(MAKE_DIRECTORY ${fuzz_artifacts})

add_test(NAME ${KEYLOOM_TEST_PREFIX}${name}.corpus
         COMMAND ${name} -artifact_prefix=${fuzz_artifacts}/${name}- ${fuzz_seeds})
add_test(NAME ${KEYLOOM_TEST_PREFIX}${name}.run
         COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DSEEDS=${KEYLOOM_FIXTURES_DIR}/fuzz-seeds
                 -DDICTIONARY=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}.dict -DARTIFACTS=${fuzz_artifacts}/${name}-
                 -DSECONDS=60 -DSCRATCH=${KEYLOOM_TEST_SCRATCH_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/RunFuzzer.cmake)
set_tests_properties(${KEYLOOM_TEST_PREFIX}${name}.corpus ${KEYLOOM_TEST_PREFIX}${name}.run
                     PROPERTIES ENVIRONMENT "${sanitizer_env}" TIMEOUT 300)
