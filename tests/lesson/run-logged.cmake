# The launcher of a changed copy's compiler and linker: runs the command after
# --, and keeps what it writes from the output of the build that runs it, in
# a log that the copy's test reads, in English.
#
#   LOG_DIR   the folder of the logs: <source>.log for a command that compiles
#             a source (the argument after -c), link.log for one that links.
#             Each log is written anew when its command runs, so it is what
#             the compiler said of the object that the build holds, or of a
#             source that did not compile.
#
# A compile that fails, of a compiler that names its object with -o, leaves an
# empty object, and a depfile (after -MF) that names the headers beside the
# source; a link of an empty object runs no linker and leaves an empty
# program. So the build goes on, and tries neither again until what they are
# made of changes, as for a compile that succeeds. A program that is empty
# did not build.
cmake_minimum_required(VERSION 3.16...3.25)

set(command "")
set(after FALSE)
set(source "")
set(output_file "")
set(depfile "")
set(empty_object FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    set(arg "${CMAKE_ARGV${i}}")
    if(NOT after)
        if(arg STREQUAL "--")
            set(after TRUE)
        endif()
        continue()
    endif()
    list(APPEND command "${arg}")
    math(EXPR next "${i} + 1")
    if(next LESS CMAKE_ARGC)
        if(arg STREQUAL "-c")
            set(source "${CMAKE_ARGV${next}}")
        elseif(arg STREQUAL "-o")
            set(output_file "${CMAKE_ARGV${next}}")
        elseif(arg STREQUAL "-MF")
            set(depfile "${CMAKE_ARGV${next}}")
        endif()
    endif()
    if(arg MATCHES "\\.(o|obj)$" AND EXISTS "${arg}")
        file(SIZE "${arg}" size)
        if(size EQUAL 0)
            set(empty_object TRUE)
        endif()
    endif()
endforeach()
if(source STREQUAL "")
    set(LOG ${LOG_DIR}/link.log)
else()
    get_filename_component(name "${source}" NAME)
    set(LOG ${LOG_DIR}/${name}.log)
endif()

if(source STREQUAL "" AND empty_object AND NOT output_file STREQUAL "")
    file(WRITE ${LOG} "")
    file(WRITE "${output_file}" "")
    return()
endif()
set(ENV{LC_ALL} C)
execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output
                RESULT_VARIABLE status)
file(WRITE ${LOG} "${output}")
if(status EQUAL 0)
    return()
endif()
if(NOT source STREQUAL "" AND NOT output_file STREQUAL "")
    file(WRITE "${output_file}" "")
    if(NOT depfile STREQUAL "")
        get_filename_component(folder "${source}" DIRECTORY)
        file(GLOB headers "${folder}/*.h")
        list(JOIN headers " " listed)
        file(WRITE "${depfile}" "${output_file}: ${source} ${listed}\n")
    endif()
    return()
endif()
message(FATAL_ERROR "failed, and wrote to ${LOG}")
