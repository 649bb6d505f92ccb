# Builds TARGET in BUILD_DIR and succeeds only when the link fails on an
# undefined reference to SYMBOL (and not for another reason).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} linked: an upward call went through")
endif()
string(FIND "${out}${err}" "undefined reference to `${SYMBOL}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed, but not on the undefined ${SYMBOL}:\n${out}${err}")
endif()
message(STATUS "${TARGET} refused to link: undefined ${SYMBOL}")
