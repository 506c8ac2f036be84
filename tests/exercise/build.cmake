# Builds the exercise's programs on an Owner (programs/CMakeLists.txt), in a
# tree of their own: configured once, then built, so that the build tool
# redoes only what changed. It fails nothing: it records in state what it
# built and how that ended, and in build.log what the compiler said, and
# lesson-check exercise, the test that needs this one, gives the verdict.
#
#   SETTINGS  the copies' settings, which tests/CMakeLists.txt writes
#   OWNER     the header that holds the Owner
#   SHIPPED   the file that holds the SHA-256 of exercise/owner.h as it comes
#   DIR       the folder of the tree, state and build.log
#   PLAIN     OFF where the programs are not to be built plainly as well as
#             with the sanitizers, where there are sanitizers
cmake_minimum_required(VERSION 3.22...3.25)

include(${SETTINGS})
if(NOT DEFINED PLAIN)
    set(PLAIN ON)
endif()
set(tree ${DIR}/tree)
# The compiler's words, which the verdict reads, in English.
set(ENV{LC_ALL} C)

# As it comes, there is nothing to grade, and so nothing to build; the test
# says so. Its text with LF line ends, as Git may give it CRLF.
file(READ ${OWNER} owner)
string(REPLACE "\r\n" "\n" owner "${owner}")
string(SHA256 digest "${owner}")
file(STRINGS ${SHIPPED} shipped LIMIT_COUNT 1)
if(digest STREQUAL shipped)
    message("${OWNER} is as it comes: nothing to build")
    return()
endif()

function(record stage result log)
    file(WRITE ${DIR}/build.log "${log}")
    file(WRITE ${DIR}/state "owner-sha256=${digest}\nstage=${stage}\nresult=${result}\n")
endfunction()

# A tree is configured once its configure has ended well.
if(NOT EXISTS ${tree}/configured)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/programs -B ${tree}
                            ${CONFIGURE_OPTIONS} -DSETTINGS=${SETTINGS} -DOWNER=${OWNER}
                            -DPLAIN=${PLAIN}
                    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE result TIMEOUT 240)
    if(NOT result EQUAL 0)
        record(configure "${result}" "${log}")
        file(REMOVE_RECURSE ${tree})
        return()
    endif()
    file(WRITE ${tree}/configured "")
endif()

set(command ${CMAKE_COMMAND} --build ${tree})
if(NOT CONFIG STREQUAL "")
    list(APPEND command --config ${CONFIG})
endif()
execute_process(COMMAND ${command} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE result
                TIMEOUT 240)
# A build that compiles nothing says nothing of the Owner: the words of the
# last build of this Owner are kept, its warnings with them.
set(before "")
if(EXISTS ${DIR}/state AND EXISTS ${DIR}/build.log)
    file(READ ${DIR}/state before)
endif()
if(result EQUAL 0 AND before STREQUAL "owner-sha256=${digest}\nstage=build\nresult=0\n")
    file(READ ${DIR}/build.log log)
endif()
record(build "${result}" "${log}")
