# Runs date-demo once and checks its exit status and what it writes.
#
#   PROGRAM   the date-demo executable
#   EMULATOR  what runs PROGRAM where it cannot run by itself (wine); may be empty
#   ARGS      command-line arguments, separated by blanks
#   NEWLINE   how the program ends its lines: LF or CRLF
#   PAUSE     what answers the program's "pause":
#               stand-in  STAND_IN/pause, which prints a marker and exits 0
#               failing   the same stand-in, exiting 3
#               killed    the same stand-in, killed by a signal with its shell
#               missing   nothing: PATH holds no pause command at all
#               host      the host's own command interpreter
#   STDOUT    where standard output goes: captured (the default), full or closed
#   STAND_IN  the folder that holds the stand-in pause
#   WORK_DIR  a scratch folder of this test's own
#   TIMEOUT   seconds the program may take, 120 by default
# list(JOIN) is the newest command used here.
cmake_minimum_required(VERSION 3.12...3.25)

separate_arguments(args NATIVE_COMMAND "${ARGS}")
if(NOT DEFINED TIMEOUT)
    set(TIMEOUT 120)
endif()
set(command ${EMULATOR} ${PROGRAM} ${args})

# What may follow the program's five lines, said as a pattern and in words, and
# what it may write on stderr.
if(PAUSE MATCHES "^(stand-in|failing|killed)$")
    set(ENV{PATH} "${STAND_IN}:$ENV{PATH}")
    if(PAUSE STREQUAL "failing")
        set(ENV{PAUSE_STAND_IN_STATUS} 3)
    elseif(PAUSE STREQUAL "killed")
        set(ENV{PAUSE_STAND_IN_SIGNAL} KILL)
        # The test shows something only if the shell that system() starts does
        # die by the signal here, so that system reports it: run that shell as
        # system does, and see. A status that is a number is an exit.
        execute_process(COMMAND /bin/sh -c pause OUTPUT_QUIET ERROR_QUIET
                        RESULT_VARIABLE shell_status TIMEOUT ${TIMEOUT})
        if(shell_status MATCHES "^[0-9]+$")
            message(FATAL_ERROR "/bin/sh -c pause exited with ${shell_status}: the stand-in "
                                "could not kill the shell with the signal here")
        endif()
    endif()
    set(after "^pause stand-in ran\n$")
    set(after_text "the stand-in's one line, 'pause stand-in ran'")
    set(stderr "^$")
elseif(PAUSE STREQUAL "missing")
    file(MAKE_DIRECTORY "${WORK_DIR}/empty")
    set(ENV{PATH} "${WORK_DIR}/empty")
    set(after "^$")
    set(after_text "nothing")
    set(stderr "pause")
elseif(PAUSE STREQUAL "host")
    # The interpreter words its prompt in the host's display language and code
    # page, so any one line will do; that there is one shows pause ran last.
    set(after "^[^\n]+\n?$")
    set(after_text "one line of any text, the prompt of the host's pause")
    set(stderr "") # the interpreter's own; anything goes
else()
    message(FATAL_ERROR "PAUSE is '${PAUSE}': stand-in, failing, killed, missing or host")
endif()

if(CMAKE_HOST_WIN32)
    set(null NUL)
else()
    set(null /dev/null)
endif()

# stdout goes to a file, whose bytes can be read as they are: the line ends are
# part of what is checked.
set(stdout_file "${WORK_DIR}/stdout")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(REMOVE "${stdout_file}")
if(NOT DEFINED STDOUT OR STDOUT STREQUAL "captured")
    execute_process(COMMAND ${command} INPUT_FILE ${null} OUTPUT_FILE "${stdout_file}"
                    ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${TIMEOUT})
    file(READ "${stdout_file}" out)
elseif(STDOUT STREQUAL "full")
    execute_process(COMMAND ${command} INPUT_FILE ${null} OUTPUT_FILE /dev/full
                    ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${TIMEOUT})
elseif(STDOUT STREQUAL "closed")
    execute_process(COMMAND sh -c "exec \"$@\" >&-" sh ${command} INPUT_FILE ${null}
                    ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT ${TIMEOUT})
else()
    message(FATAL_ERROR "STDOUT is '${STDOUT}': captured, full or closed")
endif()

# A program that does not end is stopped, and said to be so, rather than left
# to hang whoever runs this check.
if(status MATCHES "timeout")
    message(FATAL_ERROR "the program did not finish within ${TIMEOUT} s and was stopped. The "
                        "likely cause is a pause that waits for a key although stdin is ${null}.")
endif()
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status: expected 0, actual '${status}'\nstderr:\n${err}")
endif()
if(DEFINED out)
    if(NOT err MATCHES "${stderr}")
        message(FATAL_ERROR "stderr: expected to match '${stderr}', actual:\n${err}")
    endif()
else()
    # The lines are lost; the status above is all there is to check.
    return()
endif()

# file(READ) turns CRLF into LF, which is what the lines are compared in; the
# line ends themselves are read from the bytes.
file(READ "${stdout_file}" bytes HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
string(REGEX MATCHALL "(0d )?0a " line_ends "${bytes}")
if(NEWLINE STREQUAL "CRLF")
    set(line_end "0d 0a ")
else()
    set(line_end "0a ")
endif()

# Split off the first five lines, each checked for its line end.
set(rest "${out}")
foreach(n RANGE 1 5)
    string(FIND "${rest}" "\n" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "line ${n}: expected, but the output ends first:\n${out}")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} line_${n})
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
    math(EXPR index "${n} - 1")
    list(GET line_ends ${index} line_end_${n})
endforeach()

set(address "0x[1-9a-f][0-9a-f]*")
set(expected "${address}" "OK \\.\\.\\. " "${address}" "15/10/1396" "OK \\.\\.\\. ")
set(failures "")
set(n 0)
foreach(pattern IN LISTS expected)
    math(EXPR n "${n} + 1")
    if(NOT line_${n} MATCHES "^${pattern}$")
        string(APPEND failures "line ${n}: expected '${pattern}', actual '${line_${n}}'\n")
    endif()
    if(NOT line_end_${n} STREQUAL line_end)
        string(APPEND failures "line ${n}: expected to end in bytes ${line_end}"
                               "(${NEWLINE}), actual ${line_end_${n}}\n")
    endif()
endforeach()
if(line_1 STREQUAL line_3)
    string(APPEND failures "lines 1 and 3: expected two different addresses, both '${line_1}'\n")
endif()
if(NOT rest MATCHES "${after}")
    string(APPEND failures "after line 5: expected ${after_text}, actual '${rest}'\n")
endif()
if(failures)
    list(JOIN expected "\n  " expected_lines)
    # Plain message() keeps the layout; FATAL_ERROR would reflow it.
    message("${failures}\nexpected, as patterns:\n  ${expected_lines}\n  then ${after_text}\n"
            "actual:\n${out}")
    message(FATAL_ERROR "the output is not as expected")
endif()
