# The end-to-end tests of one program: its end_to_end.sh beside the calling CMakeLists.txt, run
# on a virtual display once as it is and once with --valgrind. Included by the programs' tests.

# prefix: the tests are named <prefix>_end_to_end and <prefix>_valgrind_end_to_end
# program: the target the script drives
function(tessary_add_end_to_end_tests prefix program)
    set(script ${CMAKE_CURRENT_SOURCE_DIR}/end_to_end.sh)
    find_program(XVFB_RUN xvfb-run)
    find_program(XDOTOOL xdotool)
    if(XVFB_RUN AND XDOTOOL)
        add_test(NAME ${prefix}_end_to_end COMMAND ${script} $<TARGET_FILE:${program}>)
        set_tests_properties(${prefix}_end_to_end PROPERTIES TIMEOUT 120
            ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/system_leaks.supp")
    else()
        tessary_missing_tool_test(${prefix}_end_to_end "xvfb-run or xdotool")
    endif()
    # A sanitizer build cannot run under valgrind; without valgrind, xvfb-run or xdotool the
    # script reports itself skipped.
    if(NOT TESSARY_SANITIZE)
        add_test(NAME ${prefix}_valgrind_end_to_end
                 COMMAND ${script} --valgrind $<TARGET_FILE:${program}>)
        set_tests_properties(${prefix}_valgrind_end_to_end PROPERTIES
            LABELS valgrind SKIP_RETURN_CODE 77 TIMEOUT 300)
    endif()
endfunction()
