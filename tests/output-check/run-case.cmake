# Runs one case of the output check, tests/check_demo.cmake, in the way of
# CMake's own RunCMake tests (see tests/cases.cmake): the check on a stand-in
# for the program, which writes what the case gives and nothing else, and
# judges the check's verdict.
#
#   CASE      the case's name in cases.json
#   WORK_DIR  the cases' scratch folder
#
# A case of cases.json has, besides what tests/cases.cmake reads:
#   output    what the program writes on stdout, byte for byte, pause's
#             words included where the program would hand pause on
#   stderr    a line that it writes on stderr
#   fails     true: it exits with 1
#   hangs     true: it never ends
#   lines     the check's LINES, by default its own
#   settings  {"NAME": value}: the check's other settings; NEWLINE is LF and
#             PAUSE stand-in, but where the case says otherwise
cmake_minimum_required(VERSION 3.22...3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cases.cmake)
set(harness_args -DWORK_DIR=${WORK_DIR})
set(verdict_scripts check_demo)
read_case(${CMAKE_CURRENT_LIST_DIR}/cases.json)
judge_harness_level()

set(dir ${WORK_DIR}/${CASE})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})

# The stand-in is CMake itself: cat writes the output's bytes as they are, a
# script adds the line on stderr or the failure, and sleep never ends in time.
member(output "" output)
member(stderr "" stderr)
member(fails OFF fails)
member(hangs OFF hangs)
file(WRITE ${dir}/stdout "${output}")
if(hangs)
    set(program ${CMAKE_COMMAND} -E sleep 60)
elseif(stderr STREQUAL "" AND NOT fails)
    set(program ${CMAKE_COMMAND} -E cat ${dir}/stdout)
else()
    set(script "execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -E cat [==[${dir}/stdout]==])\n")
    if(NOT stderr STREQUAL "")
        string(APPEND script "message([==[${stderr}]==])\n")
    endif()
    if(fails)
        string(APPEND script "message(FATAL_ERROR \"the stand-in fails, as the case has it\")\n")
    endif()
    file(WRITE ${dir}/program.cmake "${script}")
    set(program ${CMAKE_COMMAND} -P ${dir}/program.cmake)
endif()
# The check runs EMULATOR, then PROGRAM.
list(POP_BACK program last)

set(settings NEWLINE=LF PAUSE=stand-in STAND_IN=${CMAKE_CURRENT_LIST_DIR}/../stand-in)
json_each(setting OBJECT "${case}" settings)
foreach(name IN LISTS setting)
    list(APPEND settings "${name}=${setting_${name}}")
endforeach()
set(definitions "")
foreach(setting IN LISTS settings)
    list(APPEND definitions "-D${setting}")
endforeach()
json_each(line ARRAY "${case}" lines)
set(lines "")
foreach(i IN LISTS line)
    list(APPEND lines "${line_${i}}")
endforeach()
if(NOT lines STREQUAL "")
    # One argument: a list whose semicolons are escaped stays one.
    string(REPLACE ";" "\\;" lines "${lines}")
    list(APPEND definitions "-DLINES=${lines}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${program}" -DPROGRAM=${last}
                        -DWORK_DIR=${dir}/check ${definitions}
                        -P ${CMAKE_CURRENT_LIST_DIR}/../check_demo.cmake
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
message("${log}")
judge("output check" "${status}" "${log}")
