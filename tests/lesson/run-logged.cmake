# Runs the command after --, keeping what it writes from the output of the
# build that runs it: as the launcher of a changed copy's compiler and linker,
# so that the copy's test shows what its own build said, and for the making of
# a change's copies, which the project's build runs.
#
#   LOG       the file that what the command writes goes to
#   LOG_DIR   in place of LOG, for a compiler or linker: the folder of the
#             log, which is named for the source that the command compiles
#             (the argument after -c), date.cpp.log, or is link.log for a
#             command that compiles none. Each log is written anew when its
#             command runs, so it is what the compiler said of the object
#             that the build holds, or of a source that did not compile,
#             which the build tool compiles again on its next run.
#   MAY_FAIL  ON: succeed where the command fails, saying so in a line (the
#             copy's test says why); otherwise, fail with it
#   STAMP     a file to touch when the command is done, for the build
cmake_minimum_required(VERSION 3.22...3.25)

set(command "")
set(after FALSE)
set(source "")
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    if(after)
        list(APPEND command "${CMAKE_ARGV${i}}")
        math(EXPR next "${i} + 1")
        if(CMAKE_ARGV${i} STREQUAL "-c" AND next LESS CMAKE_ARGC)
            get_filename_component(source "${CMAKE_ARGV${next}}" NAME)
        endif()
    elseif(CMAKE_ARGV${i} STREQUAL "--")
        set(after TRUE)
    endif()
endforeach()
if(DEFINED LOG_DIR)
    if(source STREQUAL "")
        set(LOG ${LOG_DIR}/link.log)
    else()
        set(LOG ${LOG_DIR}/${source}.log)
    endif()
endif()
execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output
                RESULT_VARIABLE status)
file(WRITE ${LOG} "${output}")
if(DEFINED STAMP)
    file(TOUCH ${STAMP})
endif()
if(NOT status EQUAL 0)
    if(MAY_FAIL)
        message("failed, as ${LOG} says; its test says why")
    else()
        message(FATAL_ERROR "failed, and wrote to ${LOG}")
    endif()
endif()
