# Builds TARGET in BUILD_DIR and succeeds only when that fails on SOURCE_NAME
# with a compiler error: a build that fails for any other reason (or passes)
# fails the test.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, so the core's flags let a GUI header through")
endif()
string(FIND "${output}" "${SOURCE_NAME}" at_source)
string(FIND "${output}" "error:" at_error)
if(at_source EQUAL -1 OR at_error EQUAL -1)
    message(FATAL_ERROR "${TARGET} failed, but not by a compiler error in ${SOURCE_NAME}:\n${output}")
endif()
message(STATUS "${SOURCE_NAME} does not compile with the core's flags, as it must not")
