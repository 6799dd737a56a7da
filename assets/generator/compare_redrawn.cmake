# Runs the generator into a scratch folder and compares every file it writes, byte for byte,
# with the committed one. Called by ctest with GENERATOR, PICTURES, SHEET and SCRATCH set.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${GENERATOR} ${SCRATCH} ${SCRATCH}/pictures.png
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the generator failed (${result})")
endif()

set(differing)
foreach(name tiles good out icon16 icon32 icon48 icon64 icon128)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                            ${SCRATCH}/${name}.png ${PICTURES}/${name}.png
                    RESULT_VARIABLE different)
    if(different)
        list(APPEND differing assets/pictures/${name}.png)
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/pictures.png ${SHEET}
                RESULT_VARIABLE different)
if(different)
    list(APPEND differing docs/pictures.png)
endif()
if(differing)
    message(FATAL_ERROR "not what the generator draws: ${differing}; redraw them with the "
                        "tessary_redraw_pictures target and commit the result")
endif()
