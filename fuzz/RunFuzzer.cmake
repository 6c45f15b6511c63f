# cmake -DFUZZER=<binary> -DSEEDS=<dir> -DWORK_DIR=<dir> -P RunFuzzer.cmake
# Runs one fuzzer for a bounded time on a copy of the seed corpus, so tests/data stays as it is.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/artifacts)
file(COPY ${SEEDS}/ DESTINATION ${WORK_DIR}/corpus)
execute_process(
    COMMAND ${FUZZER} -max_total_time=60 -timeout=10 -rss_limit_mb=2048 -max_len=65536
            -print_final_stats=1 -artifact_prefix=${WORK_DIR}/artifacts/ ${WORK_DIR}/corpus
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in "
                        "${WORK_DIR}/artifacts: keep it in tests/data/hostile/")
endif()
