# The lesson's experiments with a class that owns memory: the programs that it
# gives, and the commands with which it builds and runs them, read from the
# lesson. tests/readme/CMakeLists.txt builds the programs so, and
# run-check.cmake runs them as the lesson does and checks what it says.
#
# An experiment is named by its check and its tool, and has:
#   <prefix>_source  the program's text
#   <prefix>_name    the name of the program, after -o (owner, stack or ends)
#   <prefix>_flags   the options of the lesson's command for the compiler, but
#                    -o and the file that it compiles
#   <prefix>_run     the command that runs it, after the lesson's && or |:
#                    ./<name>, valgrind on it, or the grep of ends' code
# The lesson gives its commands for g++ and for clang++ under valgrind, where
# valgrind 3.19 cannot read the debug information that clang++ 14 writes by
# default: the lesson has it ask for DWARF 4.

include(${CMAKE_CURRENT_LIST_DIR}/../lesson/lesson.cmake)

# Sets out to the lesson's first C++ code block after the text after, without
# the indentation that a list item gives it.
function(lesson_program out lesson after)
    string(FIND "${lesson}" "${after}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the lesson has no \"${after}\"")
    endif()
    string(SUBSTRING "${lesson}" ${at} -1 rest)
    if(NOT rest MATCHES "\n( *)```cpp\n(.*)")
        message(FATAL_ERROR "the lesson has no C++ code block after \"${after}\"")
    endif()
    set(indent "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
    string(FIND "${rest}" "\n${indent}```\n" end)
    string(SUBSTRING "${rest}" 0 ${end} program)
    if(NOT indent STREQUAL "")
        string(REGEX REPLACE "(^|\n)${indent}" "\\1" program "${program}")
    endif()
    set(${out} "${program}\n" PARENT_SCOPE)
endfunction()

# Sets out to the lesson's first inline code that matches the regular
# expression code; ARGN says what it is, for the error where there is none.
function(lesson_inline out lesson code)
    set(what "command `${code}`")
    if(ARGN)
        set(what "${ARGN}")
    endif()
    string(REGEX MATCH "`${code}`" found "${lesson}")
    if(found STREQUAL "")
        message(FATAL_ERROR "the lesson gives no ${what}")
    endif()
    string(REGEX REPLACE "^`(.*)`$" "\\1" found "${found}")
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Sets <prefix>_flags and <prefix>_run from command, a compiler's command, its
# program's name after -o, then && or |, then the command that runs it.
function(split_command prefix command)
    if(NOT command MATCHES "^([^&|]*[^&| ]) *(&&|\\|) *(.*)$")
        message(FATAL_ERROR "the lesson's command `${command}` runs nothing after its compiler")
    endif()
    set(run "${CMAKE_MATCH_3}")
    separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(POP_FRONT words)
    set(flags "")
    set(after_o FALSE)
    foreach(word IN LISTS words)
        if(after_o)
            set(after_o FALSE)
        elseif(word STREQUAL "-o")
            set(after_o TRUE)
        elseif(NOT word MATCHES "\\.cpp$")
            list(APPEND flags "${word}")
        endif()
    endforeach()
    set(${prefix}_flags "${flags}" PARENT_SCOPE)
    set(${prefix}_run "${run}" PARENT_SCOPE)
endfunction()

# Sets the experiment's <prefix>_* for check and tool (sanitizers, valgrind
# or, for ends, the target: windows-msvc or linux-gnu), of the lesson text,
# with answer the summary of the fold that holds an answer, optimise the
# options that follow -g, and cxx_id the compiler's CMake id.
function(lesson_experiment prefix lesson check tool answer optimise cxx_id)
    set(name owner)
    if(check STREQUAL "owner-copy" OR check STREQUAL "owner-assignment")
        lesson_program(source "${lesson}" "Save the class as `owner.cpp`")
    elseif(check STREQUAL "self-assignment")
        lesson_program(source "${lesson}" "#### An assignment that frees first")
    elseif(check STREQUAL "answer")
        lesson_program(source "${lesson}" "<summary>${answer}</summary>")
    elseif(check STREQUAL "stack")
        lesson_program(source "${lesson}" "Save this as `stack.cpp`")
        set(name stack)
    elseif(check STREQUAL "ends")
        lesson_program(source "${lesson}" "Save this as `ends.cpp`")
        set(name ends)
    else()
        message(FATAL_ERROR "CHECK is '${check}'")
    endif()
    if(check STREQUAL "owner-assignment")
        string(REPLACE "    Owner b = a;\n" "    Owner b;\n    b = a;\n" assigned "${source}")
        if(assigned STREQUAL source)
            message(FATAL_ERROR "owner.cpp holds no `Owner b = a;` to make an assignment of")
        endif()
        set(source "${assigned}")
        set(tool valgrind)
    elseif(check STREQUAL "owner-copy")
        set(tool address)
    endif()

    if(check STREQUAL "ends")
        lesson_inline(command "${lesson}" "clang\\+\\+ [^`\n]*-target x86_64-pc-windows-msvc[^`\n]*"
                      "clang++ command for the Windows target")
        string(REPLACE "x86_64-pc-windows-msvc" "x86_64-pc-${tool}" command "${command}")
    elseif(tool STREQUAL "address")
        lesson_inline(command "${lesson}" "g\\+\\+ [^`\n]*-fsanitize=address -o owner[^`\n]*"
                      "g++ command with \"-fsanitize=address -o owner\"")
    elseif(tool STREQUAL "sanitizers")
        lesson_inline(command "${lesson}" "g\\+\\+ [^`\n]*-fsanitize=address,undefined[^`\n]*"
                      "g++ command with \"-fsanitize=address,undefined\"")
    else()
        lesson_inline(command "${lesson}" "g\\+\\+ [^`\n]*valgrind[^`\n]*"
                      "g++ command with \"valgrind\"")
        if(cxx_id STREQUAL "Clang")
            string(REPLACE " -g " " -gdwarf-4 " command "${command}")
        endif()
    endif()
    if(NOT optimise STREQUAL "")
        string(REPLACE " -g " " -g ${optimise} " command "${command}")
    endif()
    string(REPLACE "owner" "${name}" command "${command}")
    split_command(parts "${command}")

    set(${prefix}_source "${source}" PARENT_SCOPE)
    set(${prefix}_name ${name} PARENT_SCOPE)
    set(${prefix}_flags "${parts_flags}" PARENT_SCOPE)
    set(${prefix}_run "${parts_run}" PARENT_SCOPE)
endfunction()

# The tools that each check's runs use, one after the other.
function(experiment_tools out check tool)
    if(check STREQUAL "owner-copy")
        set(tools address)
    elseif(check STREQUAL "owner-assignment")
        set(tools valgrind)
    elseif(check MATCHES "^(self-assignment|stack)$")
        set(tools sanitizers valgrind)
    elseif(check STREQUAL "ends")
        set(tools windows-msvc linux-gnu)
    else()
        set(tools ${tool})
    endif()
    set(${out} ${tools} PARENT_SCOPE)
endfunction()
