# Runs one case of the README's experiments, run-check.cmake, in the way of
# CMake's own RunCMake tests (see tests/cases.cmake): the check on the small
# lesson in cases/lesson.md, with stand-ins for the compiler, the programs it
# builds and valgrind, which write what the case gives, and judges the
# check's verdict. The stand-ins are shell scripts.
#
#   CASE            the case's name in cases/cases.json
#   WORK_DIR        the cases' scratch folder
#   SOURCE_DIR      the project, whose src/ undo copies
#   CXX             the build's compiler, for undo, which builds for real
#   CROSSCOMPILING  whether that compiler builds for another system
#   STAND_IN        the folder of the stand-in pause
#
# A case of cases.json has, besides what tests/cases.cmake reads:
#   check     the experiment, and define ["NAME=value"]: the check's other
#             settings, such as ANSWER, TOOL, OPTIMISE and CXX_ID (GNU unless
#             given)
#   readme    [{"replace": text, "by": text}]: edits of lesson.md
#   stdout    what a program that the stand-in compiler builds writes on
#             stdout, and status its exit status (0)
#   sanitized {"stderr": text, "status": number}: what such a program writes
#             on stderr, and its exit status, where it was built with a
#             -fsanitize option
#   valgrind  what the stand-in valgrind writes on stderr, after the program
#   ir        {"windows-msvc": text, "linux-gnu": text}: what the compiler
#             writes for -emit-llvm with -target x86_64-pc-<target>
#   requires  options without which the stand-in compiler fails
#   builds    true, for a case that builds with the build's compiler (undo):
#             it is skipped where that compiler builds for another system
cmake_minimum_required(VERSION 3.22...3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cases.cmake)
set(harness_args -DWORK_DIR=${WORK_DIR} -DSOURCE_DIR=${SOURCE_DIR} -DCXX=${CXX}
                 -DCROSSCOMPILING=${CROSSCOMPILING} -DSTAND_IN=${STAND_IN})
set(verdict_scripts "run-check|check_demo")
read_case(${CMAKE_CURRENT_LIST_DIR}/cases/cases.json)
judge_harness_level()

if(CMAKE_HOST_WIN32)
    message("skipped: the stand-ins of these cases are shell scripts")
    return()
endif()
member(builds OFF builds)
if(builds AND CROSSCOMPILING)
    message("skipped: this case builds the program with the build's compiler, which builds for "
            "another system")
    return()
endif()

set(dir ${WORK_DIR}/${CASE})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir}/tools)

file(READ ${CMAKE_CURRENT_LIST_DIR}/cases/lesson.md readme)
each(readme replace_in readme lesson.md)
file(WRITE ${dir}/lesson.md "${readme}")

# Writes the shell script name, with the text script, in the stand-ins'
# folder. Shell scripts are full of semicolons, which a list would split at.
function(stand_in name script)
    file(WRITE ${dir}/tools/${name} "#!/bin/sh\n${script}")
    file(CHMOD ${dir}/tools/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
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
foreach(target IN ITEMS windows-msvc linux-gnu)
    member(ir "" ir ${target})
    file(WRITE ${dir}/ir-x86_64-pc-${target} "${ir}")
endforeach()

# The programs that the stand-in compiler builds: one plain, one sanitized.
stand_in(program "cat '${dir}/stdout'\nexit ${status}\n")
stand_in(sanitized
         "cat '${dir}/stdout'\ncat '${dir}/sanitized-stderr' >&2\nexit ${sanitized_status}\n")

# The compiler: fails without a required option; for -emit-llvm writes the
# target's code; else copies a program to the file after -o.
set(requires "")
json_each(required ARRAY "${case}" requires)
foreach(i IN LISTS required)
    string(APPEND requires " '${required_${i}}'")
endforeach()
stand_in(cxx "out=a.out program=program ir=no target= previous=
for arg; do
    case $previous in -o) out=$arg ;; -target) target=$arg ;; esac
    case $arg in -fsanitize=*) program=sanitized ;; -emit-llvm) ir=yes ;; esac
    previous=$arg
done
for required in${requires}; do
    found=no
    for arg; do [ \"$arg\" = \"$required\" ] && found=yes; done
    [ $found = yes ] || { echo \"the stand-in compiler was not given $required\" >&2; exit 1; }
done
if [ $ir = yes ]; then cat '${dir}/ir-'$target; exit; fi
cp '${dir}/tools/'$program \"$out\"
")

# valgrind: runs the program after its options, then writes the case's words.
stand_in(valgrind "while [ \"\${1#-}\" != \"$1\" ]; do shift; done
\"$@\"
status=$?
cat '${dir}/valgrind' >&2
exit $status
")

set(compiler ${dir}/tools/cxx)
if(builds)
    set(compiler ${CXX})
endif()
set(ENV{PATH} "${dir}/tools:$ENV{PATH}")
member(check "" check)
set(definitions -DCHECK=${check} -DCXX_ID=GNU)
json_each(define ARRAY "${case}" define)
foreach(i IN LISTS define)
    list(APPEND definitions "-D${define_${i}}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DREADME=${dir}/lesson.md -DSOURCE_DIR=${SOURCE_DIR}
                        -DCXX=${compiler} -DHOST=Linux -DCROSSCOMPILING=OFF
                        -DVALGRIND=${dir}/tools/valgrind -DSTAND_IN=${STAND_IN}
                        -DWORK_DIR=${dir}/check ${definitions}
                        -P ${CMAKE_CURRENT_LIST_DIR}/run-check.cmake
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
message("${log}")
judge(check "${status}" "${log}")
