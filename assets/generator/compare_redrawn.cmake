# Runs the generator into a scratch folder and compares every file it writes with the committed
# one: the decoded pixels always, the bytes as well when EXACT_BYTES is on. Called by ctest with
# GENERATOR, COMPARER, EXACT_BYTES, PICTURES, SHEET and SCRATCH set.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${GENERATOR} ${SCRATCH} ${SCRATCH}/pictures.png
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the generator failed (${result})")
endif()

set(pairs)
foreach(name tiles good out icon16 icon32 icon48 icon64 icon128)
    list(APPEND pairs "${SCRATCH}/${name}.png=${PICTURES}/${name}.png=assets/pictures/${name}.png")
endforeach()
list(APPEND pairs "${SCRATCH}/pictures.png=${SHEET}=docs/pictures.png")

set(differing)
foreach(pair ${pairs})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 redrawn)
    list(GET pair 1 committed)
    list(GET pair 2 shown_as)
    execute_process(COMMAND ${COMPARER} ${redrawn} ${committed} RESULT_VARIABLE different)
    if(NOT different AND EXACT_BYTES)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${redrawn} ${committed}
                        RESULT_VARIABLE different)
        if(different)
            set(shown_as "${shown_as} (same pixels, other bytes)")
        endif()
    endif()
    if(different)
        list(APPEND differing "${shown_as}")
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "not what the generator draws: ${differing}; redraw them with the "
                        "tessary_redraw_pictures target and commit the result")
endif()
