# The program exits with 1, without waiting for anything, when its application library is
# missing or is not a library.
file(REMOVE_RECURSE ${WORK})
foreach(case missing broken)
    set(dir ${WORK}/${case})
    file(MAKE_DIRECTORY ${dir})
    file(COPY ${PROGRAM} DESTINATION ${dir})
    if(case STREQUAL "broken")
        file(MAKE_DIRECTORY ${dir}/data)
        file(WRITE ${dir}/data/app.so "not a library")
    endif()
    get_filename_component(name ${PROGRAM} NAME)
    execute_process(COMMAND ${dir}/${name} RESULT_VARIABLE code TIMEOUT 30
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 1)
        message(FATAL_ERROR "${case} library: exit code ${code}, expected 1\n${out}${err}")
    endif()
endforeach()
