# What the harnesses of the checks' own cases share, in the way of CMake's own
# RunCMake tests: a table of cases, each of which runs one check on an input
# made wrong in one way, and judges the check's verdict: that it fails, with
# which error, or that it passes.
#
# A case of a table's "cases" has, besides what its harness reads:
#   name      the case's name, which its test is named after
#   error     the text of the check's error, or
#   passes    true, where the check must pass
#   says      texts that the check's output holds, wherever it writes them
#   harness_fails  for a case of the harness itself: the verdicts with which
#             it must fail, outermost first. The harness runs itself on the
#             case once for each, one level deeper each time, and the
#             innermost level runs the case as any other.
#   harness_case  the name that the innermost level is given in place of the
#             case's own, to see what the harness does with a case it lacks
# Texts are compared with each run of blanks and line ends as one blank, as
# CMake reflows the text of an error.
#
# A harness includes this, sets CASE, harness_args (what it was given, for a
# run of itself one level deeper) and verdict_scripts (a regular expression
# of the names of the scripts whose errors are the check's), then calls
# read_case and judge_harness_level before anything else.

include(${CMAKE_CURRENT_LIST_DIR}/lesson/json.cmake)

# Sets out to text with each run of blanks and line ends as one blank.
function(one_blank out text)
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Sets case to the case named CASE in the JSON table at path: the one at
# CASE_INDEX first, for CMake reads the whole table for each element that it
# gets, then each in turn.
function(read_case path)
    file(READ ${path} table)
    string(JSON count LENGTH "${table}" cases)
    math(EXPR last "${count} - 1")
    set(indices ${CASE_INDEX})
    foreach(i RANGE ${last})
        list(APPEND indices ${i})
    endforeach()
    foreach(i IN LISTS indices)
        string(JSON entry ERROR_VARIABLE absent GET "${table}" cases ${i})
        if(NOT absent)
            string(JSON name GET "${entry}" name)
            if(name STREQUAL CASE)
                set(case "${entry}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    get_filename_component(table ${path} NAME)
    message(FATAL_ERROR "${table} has no case '${CASE}'")
endfunction()

# Sets out to the case's member at ARGN, or to default where it has none.
function(member out default)
    string(JSON value ERROR_VARIABLE absent GET "${case}" ${ARGN})
    if(absent)
        set(value "${default}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Calls command with the arguments ARGN and each element of the case's array
# name, as JSON.
macro(each name command)
    json_each(each_element ARRAY "${case}" ${name})
    foreach(each_i IN LISTS each_element)
        cmake_language(CALL ${command} ${ARGN} "${each_element_${each_i}}")
    endforeach()
endmacro()

# Makes edit, {"replace": text, "by": text}, on the text of the variable var,
# which is the file file's: wherever it holds the text. Fails where it does not.
function(replace_in var file edit)
    string(JSON find GET "${edit}" replace)
    string(JSON by GET "${edit}" by)
    string(FIND "${${var}}" "${find}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file} has no '${find}' for case ${CASE} to replace")
    endif()
    string(REPLACE "${find}" "${by}" edited "${${var}}")
    set(${var} "${edited}" PARENT_SCOPE)
endfunction()

# Sets out to the error of a run whose output is log: the message of the last
# FATAL_ERROR of a script whose name matches scripts, which may quote other
# errors (as a failed configure's); failing that, the last error of any kind.
# As one line, as texts are compared.
function(last_error out log scripts)
    set(error "")
    string(REGEX MATCHALL "CMake Error at [^\n]*(${scripts})\\.cmake:[0-9]+ \\(message\\):"
           headers "${log}")
    if(NOT headers)
        string(REGEX MATCHALL "CMake Error[^\n]*" headers "${log}")
    endif()
    if(headers)
        list(GET headers -1 header)
        string(FIND "${log}" "${header}" at REVERSE)
        string(SUBSTRING "${log}" ${at} -1 error)
        string(REGEX REPLACE "^CMake Error[^\n]*\n" "" error "${error}")
        string(REGEX REPLACE "\nCall Stack \\(most recent call first\\):.*" "" error "${error}")
    endif()
    one_blank(error "${error}")
    set(${out} "${error}" PARENT_SCOPE)
endfunction()

# Fails unless a run of what, which gave status and log, failed with an error
# (of the scripts that match scripts) that says expected.
function(expect_failure what status log scripts expected)
    last_error(error "${log}" "${scripts}")
    one_blank(expected "${expected}")
    if(status EQUAL 0)
        message(FATAL_ERROR "case ${CASE}: expected the ${what} to fail, saying\n  ${expected}\n"
                            "actual: it passed")
    endif()
    string(FIND "${error}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "case ${CASE}: expected the ${what}'s error to say\n  ${expected}\n"
                            "actual:\n  ${error}")
    endif()
endfunction()

# Fails unless a run of what, the case's check, which gave status and log,
# gave the verdict that the case expects; ends by saying that it did.
function(judge what status log)
    member(passes OFF passes)
    member(expected "" error)
    if(NOT passes AND expected STREQUAL "")
        message(FATAL_ERROR "case ${CASE} gives neither the error of its check nor that it "
                            "passes, and would pass whatever the check did")
    endif()
    if(passes)
        if(NOT status EQUAL 0)
            last_error(error "${log}" "${verdict_scripts}")
            message(FATAL_ERROR "case ${CASE}: expected the ${what} to pass, actual: it failed, "
                                "saying:\n  ${error}")
        endif()
    else()
        expect_failure(${what} "${status}" "${log}" "${verdict_scripts}" "${expected}")
    endif()
    one_blank(said "${log}")
    json_each(text ARRAY "${case}" says)
    foreach(i IN LISTS text)
        one_blank(expected "${text_${i}}")
        string(FIND "${said}" "${expected}" found)
        if(found EQUAL -1)
            message(FATAL_ERROR "case ${CASE}: expected the ${what} to say\n  ${expected}\n"
                                "actual: it did not; its output is above")
        endif()
    endforeach()
    message("case ${CASE}: the ${what}'s verdict is the expected one")
endfunction()

# For a case of the harness itself, at a level above the innermost: runs the
# harness on the case one level deeper, judges that run, and returns from the
# harness. AS_CASE is the level, 0 for the run that the test starts.
macro(judge_harness_level)
    json_each(harness_verdict ARRAY "${case}" harness_fails)
    if(NOT DEFINED AS_CASE)
        set(AS_CASE 0)
    endif()
    list(LENGTH harness_verdict harness_levels)
    if(AS_CASE LESS harness_levels)
        math(EXPR harness_deeper "${AS_CASE} + 1")
        set(harness_inner ${CASE})
        if(harness_deeper EQUAL harness_levels)
            member(harness_inner ${CASE} harness_case)
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} ${harness_args} -DCASE=${harness_inner}
                                -DAS_CASE=${harness_deeper} -P ${CMAKE_CURRENT_LIST_FILE}
                        OUTPUT_VARIABLE harness_log ERROR_VARIABLE harness_log
                        RESULT_VARIABLE harness_status)
        message("${harness_log}")
        get_filename_component(harness_script ${CMAKE_CURRENT_LIST_FILE} NAME_WE)
        expect_failure(harness "${harness_status}" "${harness_log}" "${harness_script}|cases"
                       "${harness_verdict_${AS_CASE}}")
        message("case ${CASE}: the harness's verdict is the expected one")
        return()
    endif()
endmacro()
