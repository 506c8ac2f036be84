# Runs one case of the lesson's experiments, run-check.cmake, in the way of
# CMake's own RunCMake tests (see tests/cases.cmake): the check on the small
# lesson in cases/lesson.md, with stand-ins for the programs that the build
# builds and for valgrind, which write what the case gives, and judges the
# check's verdict. The stand-ins are shell scripts.
#
#   CASE            the case's name in cases/cases.json
#   WORK_DIR        the cases' scratch folder
#   SOURCE_DIR      the project, whose src/ undo copies
#   STAND_IN        the folder of the stand-in pause
#
# A case of cases.json has, besides what tests/cases.cmake reads:
#   check     the experiment, and define ["NAME=value"]: the check's other
#             settings, such as ANSWER, TOOL, OPTIMISE and CXX_ID (GNU unless
#             given)
#   readme    [{"replace": text, "by": text}]: edits of lesson.md, which the
#             check reads; the programs are built from lesson.md as it stands
#   stdout    what each program writes on stdout, and status its exit status
#             (0)
#   sanitized {"stderr": text, "status": number}: what a program built with a
#             -fsanitize option writes on stderr, and its exit status
#   valgrind  what the stand-in valgrind writes on stderr, after the program
#   ir        {"windows-msvc": text, "linux-gnu": text}: the code of ends for
#             each target
#   built_with  {"tool": [options]}: what a run's program was built with, by
#             default the options of lesson.md's command
#   built     false: the build has built none of the check's programs
cmake_minimum_required(VERSION 3.22...3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cases.cmake)
set(harness_args -DWORK_DIR=${WORK_DIR} -DSOURCE_DIR=${SOURCE_DIR} -DSTAND_IN=${STAND_IN})
set(verdict_scripts "run-check|check_demo")
read_case(${CMAKE_CURRENT_LIST_DIR}/cases/cases.json)
judge_harness_level()

if(CMAKE_HOST_WIN32)
    message("skipped: the stand-ins of these cases are shell scripts")
    return()
endif()

set(dir ${WORK_DIR}/${CASE})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir}/tools)

file(READ ${CMAKE_CURRENT_LIST_DIR}/cases/lesson.md readme)
each(readme replace_in readme lesson.md)
file(WRITE ${dir}/lesson.md "${readme}")

# Writes the shell script name, with the text script, in the case's folder.
# Shell scripts are full of semicolons, which a list would split at.
function(stand_in name script)
    file(WRITE ${dir}/${name} "#!/bin/sh\n${script}")
    file(CHMOD ${dir}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# What the stand-ins write, in files of their own, byte for byte.
member(stdout "" stdout)
member(status 0 status)
member(sanitized_stderr "" sanitized stderr)
member(sanitized_status ${status} sanitized status)
member(valgrind "" valgrind)
file(WRITE ${dir}/stdout "${stdout}")
file(WRITE ${dir}/sanitized-stderr "${sanitized_stderr}")
file(WRITE ${dir}/valgrind "${valgrind}")

# The check's settings, and the programs of each of its runs as the build
# would build them from lesson.md as it stands: their sources, what they were
# built with, and stand-ins for the programs, which are newer.
member(check "" check)
set(definitions -DCHECK=${check} -DCXX_ID=GNU)
set(CXX_ID GNU)
json_each(define ARRAY "${case}" define)
foreach(i IN LISTS define)
    list(APPEND definitions "-D${define_${i}}")
    if(define_${i} MATCHES "^([A-Z_]+)=(.*)$")
        set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/experiments.cmake)
file(READ ${CMAKE_CURRENT_LIST_DIR}/cases/lesson.md lesson)
experiment_tools(tools "${check}" "${TOOL}")
member(built ON built)
if(NOT built)
    set(tools "")
endif()
foreach(tool IN LISTS tools)
    set(program_dir ${dir}/programs/${tool})
    lesson_experiment(it "${lesson}" ${check} ${tool} "${ANSWER}" "${OPTIMISE}" ${CXX_ID})
    file(WRITE ${program_dir}/${it_name}.cpp "${it_source}")
    json_each(flag ARRAY "${case}" built_with ${tool})
    set(flags "${it_flags}")
    if(NOT flag STREQUAL "")
        set(flags "")
        foreach(i IN LISTS flag)
            list(APPEND flags "${flag_${i}}")
        endforeach()
    endif()
    file(WRITE ${program_dir}/built-with.cmake "set(BUILT_WITH [==[${flags}]==])\n")
    if(check STREQUAL "ends")
        member(ir "" ir ${tool})
        file(WRITE ${program_dir}/${it_name}.ll "${ir}")
    elseif(tool STREQUAL "valgrind")
        stand_in(programs/${tool}/${it_name} "cat '${dir}/stdout'\nexit ${status}\n")
    else()
        stand_in(programs/${tool}/${it_name}
                 "cat '${dir}/stdout'\ncat '${dir}/sanitized-stderr' >&2\nexit ${sanitized_status}\n")
    endif()
endforeach()

# valgrind: runs the program after its options, then writes the case's words.
stand_in(tools/valgrind "while [ \"\${1#-}\" != \"$1\" ]; do shift; done
\"$@\"
status=$?
cat '${dir}/valgrind' >&2
exit $status
")

set(ENV{PATH} "${dir}/tools:$ENV{PATH}")
execute_process(COMMAND ${CMAKE_COMMAND} -DREADME=${dir}/lesson.md -DSOURCE_DIR=${SOURCE_DIR}
                        -DDIR=${dir}/programs -DHOST=Linux -DCROSSCOMPILING=OFF
                        -DVALGRIND=${dir}/tools/valgrind -DSTAND_IN=${STAND_IN}
                        -DWORK_DIR=${dir}/check ${definitions}
                        -P ${CMAKE_CURRENT_LIST_DIR}/run-check.cmake
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
message("${log}")
judge(check "${status}" "${log}")
