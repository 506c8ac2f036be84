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
#   LINES     what the program writes, a list item a line, the five lines and
#             then pause by default: text as it stands, in which @name (letters,
#             digits and _) stands for an address, the same address wherever
#             the name recurs and another one for another name, and "pause" for
#             what pause writes
# list(JOIN) is the newest command used here.
cmake_minimum_required(VERSION 3.12...3.25)

separate_arguments(args NATIVE_COMMAND "${ARGS}")
if(NOT DEFINED TIMEOUT)
    set(TIMEOUT 120)
endif()
if(NOT DEFINED LINES)
    set(LINES @first "OK ... " @second 15/10/1396 "OK ... " pause)
endif()
set(command ${EMULATOR} ${PROGRAM} ${args})
if(CMAKE_HOST_WIN32)
    set(null NUL)
else()
    set(null /dev/null)
endif()
file(MAKE_DIRECTORY "${WORK_DIR}")

# What pause writes, as it stands and in words, and what may be on stderr.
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
    set(pause_text "pause stand-in ran\n")
    set(pause_words "the stand-in's one line, 'pause stand-in ran'")
    set(stderr "^$")
elseif(PAUSE STREQUAL "missing")
    file(MAKE_DIRECTORY "${WORK_DIR}/empty")
    set(ENV{PATH} "${WORK_DIR}/empty")
    set(pause_text "")
    set(pause_words "nothing")
    set(stderr "pause")
elseif(PAUSE STREQUAL "host")
    # The interpreter words its prompt in the host's display language and code
    # page, and wine's ends in no newline: asked as the program asks it, the
    # same interpreter shows what the program's pause must write.
    execute_process(COMMAND ${EMULATOR} cmd /c pause INPUT_FILE ${null}
                    OUTPUT_FILE "${WORK_DIR}/pause" ERROR_QUIET TIMEOUT ${TIMEOUT})
    file(READ "${WORK_DIR}/pause" pause_text)
    if(pause_text STREQUAL "")
        message(FATAL_ERROR "cmd /c pause wrote nothing here, so nothing shows that pause ran")
    endif()
    set(pause_words "what cmd /c pause writes here, '${pause_text}'")
    set(stderr "") # the interpreter's own; anything goes
else()
    message(FATAL_ERROR "PAUSE is '${PAUSE}': stand-in, failing, killed, missing or host")
endif()

# stdout goes to a file, whose bytes can be read as they are: the line ends are
# part of what is checked.
set(stdout_file "${WORK_DIR}/stdout")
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

# The output, compared with LINES one line at a time. An address is matched
# by its form, then by its name: address_of_<name> holds the one it was first
# seen as, line_of_<name> the line where, and names the names already seen.
set(address_form "0x[1-9a-f][0-9a-f]*")
set(rest "${out}")
set(failures "")
set(names "")
set(ends_seen 0) # line ends read so far, the program's and pause's
set(n 0)
foreach(item IN LISTS LINES)
    if(item STREQUAL "pause")
        string(LENGTH "${pause_text}" length)
        string(SUBSTRING "${rest}" 0 ${length} head)
        if(NOT head STREQUAL pause_text)
            # Where pause is not, what follows cannot be lined up with LINES.
            string(APPEND failures "after line ${n}: expected ${pause_words}\n")
            set(rest "")
            break()
        endif()
        string(SUBSTRING "${rest}" ${length} -1 rest)
        string(REGEX MATCHALL "\n" pause_ends "${pause_text}")
        list(LENGTH pause_ends count)
        math(EXPR ends_seen "${ends_seen} + ${count}")
        continue()
    endif()
    math(EXPR n "${n} + 1")
    string(FIND "${rest}" "\n" end)
    if(end EQUAL -1)
        string(APPEND failures "line ${n}: expected '${item}', but the output ends first\n")
        set(rest "")
        break()
    endif()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${rest}" ${end} -1 rest)
    list(GET line_ends ${ends_seen} actual_end)
    math(EXPR ends_seen "${ends_seen} + 1")
    if(NOT actual_end STREQUAL line_end)
        string(APPEND failures "line ${n}: expected to end in bytes ${line_end}(${NEWLINE}), "
                               "actual ${actual_end}\n")
    endif()

    # The text around the address, if there is one, must stand as it is.
    if(NOT item MATCHES "^(.*)@([0-9A-Za-z_]+)(.*)$")
        if(NOT line STREQUAL item)
            string(APPEND failures "line ${n}: expected '${item}', actual '${line}'\n")
        endif()
        continue()
    endif()
    set(before "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(after "${CMAKE_MATCH_3}")
    string(LENGTH "${before}" before_length)
    string(LENGTH "${after}" after_length)
    string(LENGTH "${line}" line_length)
    math(EXPR address_length "${line_length} - ${before_length} - ${after_length}")
    set(address "")
    if(address_length GREATER 0)
        string(SUBSTRING "${line}" 0 ${before_length} line_before)
        math(EXPR after_start "${before_length} + ${address_length}")
        string(SUBSTRING "${line}" ${after_start} -1 line_after)
        if(line_before STREQUAL before AND line_after STREQUAL after)
            string(SUBSTRING "${line}" ${before_length} ${address_length} address)
        endif()
    endif()
    if(NOT address MATCHES "^${address_form}$")
        string(APPEND failures "line ${n}: expected '${before}', an address (@${name}) and "
                               "'${after}', actual '${line}'\n")
        continue()
    endif()
    if(name IN_LIST names)
        if(NOT address STREQUAL address_of_${name})
            string(APPEND failures "line ${n}: expected @${name}, line ${line_of_${name}}'s "
                                   "address '${address_of_${name}}' again, actual '${address}'\n")
        endif()
        continue()
    endif()
    foreach(other IN LISTS names)
        if(address STREQUAL address_of_${other})
            string(APPEND failures "line ${n}: expected @${name}, an address other than "
                                   "@${other}'s of line ${line_of_${other}}, actual '${address}' "
                                   "again\n")
        endif()
    endforeach()
    list(APPEND names ${name})
    set(address_of_${name} "${address}")
    set(line_of_${name} ${n})
endforeach()
if(NOT rest STREQUAL "")
    string(APPEND failures "after line ${n}: expected nothing more, actual '${rest}'\n")
endif()
if(failures)
    list(JOIN LINES "\n  " expected_lines)
    # Plain message() keeps the layout; FATAL_ERROR would reflow it.
    message("${failures}\nexpected, line by line (@name: an address; pause: ${pause_words}):\n"
            "  ${expected_lines}\nactual:\n${out}")
    message(FATAL_ERROR "the output is not as expected")
endif()
