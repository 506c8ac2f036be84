# Runs one of the lesson's experiments as the lesson runs it, on the programs
# that this build built as the lesson's commands build them, with this build's
# compiler in place of the g++ that they name (tests/readme/CMakeLists.txt),
# and checks what the lesson says of it.
#
#   CHECK         owner-copy, owner-assignment, self-assignment, answer, stack, ends
#                 or undo
#   ANSWER        for answer: the summary of the fold that holds the program
#   TOOL          for answer: sanitizers or valgrind
#   OPTIMISE      for answer, with sanitizers: flags that follow -g, such as -O2
#   README        the README, whose chapters are the lesson, or a lesson of
#                 its own
#   DIR           the check's programs, in a folder for each of its runs: the
#                 program, its source, and built-with.cmake, what it was built
#                 with (for ends, the code that clang++ wrote)
#   SOURCE_DIR    the project, for undo
#   CXX           the build's C++ compiler, for undo, and CXX_ID its CMake id
#   HOST          the host's system name, and CROSSCOMPILING whether the build
#                 makes programs for another
#   VALGRIND      valgrind, or empty where it was not found
#   STAND_IN      the folder of the stand-in pause, for undo
#   WORK_DIR      a scratch folder of this check's own
#
# The lesson gives these commands for Linux, with g++ or clang++; elsewhere
# the check says why it is skipped.
cmake_minimum_required(VERSION 3.22...3.25)

if(NOT HOST STREQUAL "Linux" OR CROSSCOMPILING)
    message("skipped: the lesson gives these commands for Linux, and this build makes programs "
            "for ${HOST}")
    return()
endif()
if(NOT CXX_ID MATCHES "^(GNU|Clang)$")
    message("skipped: the lesson gives these commands for g++ and clang++, and this build's "
            "compiler is ${CXX_ID}")
    return()
endif()
if(CHECK STREQUAL "ends" AND NOT CXX_ID STREQUAL "Clang")
    message("skipped: the lesson gives this command for clang++, and this build's compiler is "
            "${CXX_ID}")
    return()
endif()
if(TOOL STREQUAL "valgrind" OR CHECK MATCHES "^(owner-assignment|self-assignment|stack)$")
    if(NOT VALGRIND)
        message("skipped: valgrind was not found")
        return()
    endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/experiments.cmake)
read_lesson(lesson ${README})
# All of it goes but the undo's configured build, which CMake configures again
# where it must; one configured with another compiler goes too.
file(GLOB made ${WORK_DIR}/* ${WORK_DIR}/project/*)
list(REMOVE_ITEM made ${WORK_DIR}/project ${WORK_DIR}/project/build)
if(made)
    file(REMOVE_RECURSE ${made})
endif()
set(cache ${WORK_DIR}/project/build/CMakeCache.txt)
if(EXISTS ${cache})
    file(STRINGS ${cache} compiler REGEX "^CMAKE_CXX_COMPILER:")
    string(REGEX REPLACE "^[^=]*=" "" compiler "${compiler}")
    if(NOT compiler STREQUAL CXX)
        file(REMOVE_RECURSE ${WORK_DIR}/project/build)
    endif()
endif()
file(MAKE_DIRECTORY ${WORK_DIR})

# Runs the run of tool as the lesson runs it, in its folder, once its program
# is seen to be the lesson's, built with the options of the lesson's command;
# sets output to what it wrote, both streams, and status to its result.
function(run_experiment tool)
    lesson_experiment(it "${lesson}" ${CHECK} ${tool} "${ANSWER}" "${OPTIMISE}" "${CXX_ID}")
    set(dir ${DIR}/${tool})
    set(built ${dir}/${it_name})
    if(CHECK STREQUAL "ends")
        set(built ${dir}/${it_name}.ll)
    endif()
    if(NOT EXISTS ${built} OR NOT EXISTS ${dir}/built-with.cmake)
        message(FATAL_ERROR "the build has not built ${it_name} for this check in ${dir}: build, "
                            "then test")
    endif()
    file(READ ${dir}/${it_name}.cpp source)
    if(NOT source STREQUAL it_source OR NOT ${built} IS_NEWER_THAN ${dir}/${it_name}.cpp)
        message(FATAL_ERROR "${built} is not built from the lesson's ${it_name}.cpp as it stands: "
                            "build again, then test")
    endif()
    include(${dir}/built-with.cmake)
    # What this test claims to give, whatever the lesson's command says: its
    # -O2, and clang++'s DWARF 4 under valgrind.
    separate_arguments(claimed UNIX_COMMAND "${OPTIMISE}")
    if(tool STREQUAL "valgrind" AND CXX_ID STREQUAL "Clang")
        list(APPEND claimed -gdwarf-4)
    endif()
    foreach(flag IN LISTS claimed)
        if(NOT flag IN_LIST BUILT_WITH)
            message(FATAL_ERROR "${built} was built without ${flag}, which this test gives")
        endif()
    endforeach()
    set(expected ${it_flags})
    list(SORT expected)
    list(SORT BUILT_WITH)
    if(NOT BUILT_WITH STREQUAL expected)
        list(JOIN BUILT_WITH " " built_with)
        list(JOIN it_flags " " flags)
        message(FATAL_ERROR "${built} was built with `${built_with}`, and the lesson's command "
                            "gives `${flags}`")
    endif()
    set(run "${it_run}")
    if(CHECK STREQUAL "ends")
        string(APPEND run " < ${it_name}.ll")
    endif()
    message("running, as the lesson does: ${run}")
    execute_process(COMMAND sh -c "${run}" WORKING_DIRECTORY ${dir}
                    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status
                    TIMEOUT 120)
    message("it wrote:\n${output}")
    set(output "${output}" PARENT_SCOPE)
    set(status "${status}" PARENT_SCOPE)
endfunction()

# Fails, naming what the lesson says, unless the run's exit status is
# expected: 0, or "not 0".
function(expect_status says expected)
    if(expected STREQUAL "0" AND NOT status EQUAL 0)
        message(FATAL_ERROR "the lesson says that ${says}, and the run's exit status is "
                            "'${status}', not 0")
    elseif(expected STREQUAL "not 0" AND status EQUAL 0)
        message(FATAL_ERROR "the lesson says that ${says}, and the run's exit status is 0")
    endif()
endfunction()

# Fails, naming what the lesson says, unless the output holds each of ARGN.
# A text that starts with a newline starts a line.
function(expect_written says)
    foreach(text IN LISTS ARGN)
        string(FIND "\n${output}" "${text}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the lesson says that ${says}, and the run did not write "
                                "\"${text}\"")
        endif()
    endforeach()
endfunction()

# For undo: runs ARGN in the copy of the project, which must succeed.
function(undo_step what)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${project} INPUT_FILE /dev/null
                    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status
                    TIMEOUT 240)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed:\n${output}")
    endif()
endfunction()

# For undo: makes change 1, Date const& newDate, in the copy of the project.
function(make_change_1)
    foreach(file IN ITEMS student.h student.cpp)
        file(READ ${project}/src/${file} text)
        string(REPLACE "Date newDate" "Date const& newDate" text "${text}")
        file(WRITE ${project}/src/${file} "${text}")
    endforeach()
endfunction()

# For undo: fails unless the copy's program writes lines, in check_demo.cmake's
# terms; run names the run. A function keeps the check's variables its own.
function(expect_lines run lines)
    set(PROGRAM ${project}/build/date-demo)
    set(WORK_DIR ${WORK_DIR}/${run})
    set(LINES "${lines}")
    set(NEWLINE LF)
    set(PAUSE stand-in)
    include(${SOURCE_DIR}/tests/check_demo.cmake)
endfunction()

if(CHECK STREQUAL "owner-copy")
    run_experiment(address)
    expect_status("AddressSanitizer stops owner.cpp" "not 0")
    expect_written("it prints 1 and frees the block twice" "\n1\n" "attempting double-free")
elseif(CHECK STREQUAL "owner-assignment")
    run_experiment(valgrind)
    expect_status("owner.cpp with an assignment builds and runs under valgrind" 0)
    expect_written("it prints 1, frees a block twice and loses one" "\n1\n"
                   "Invalid free() / delete / delete[] / realloc()"
                   "12 bytes in 1 blocks are definitely lost")
elseif(CHECK STREQUAL "self-assignment")
    run_experiment(sanitizers)
    expect_status("with the sanitizers the program runs to its end" 0)
    # The sanitizers write to the same streams: two lines, and nothing else.
    if(NOT output MATCHES "^(-?[0-9]+) 7 7\n(-?[0-9]+) 8 9\n$")
        message(FATAL_ERROR "the lesson says that with the sanitizers the program prints two "
                            "lines, a number and 7 7, a number and 8 9, and that nothing is "
                            "reported; the run wrote what is above")
    endif()
    if(CMAKE_MATCH_1 EQUAL 7)
        message(FATAL_ERROR "the lesson says that `a = a;` loses `a`'s 7, and the run printed 7")
    endif()
    run_experiment(valgrind)
    expect_written("valgrind reports the value that was never written"
                   "Conditional jump or move depends on uninitialised value(s)")
elseif(CHECK STREQUAL "answer")
    run_experiment(${TOOL})
    if(TOOL STREQUAL "sanitizers")
        expect_status("a right answer runs to its end under the sanitizers" 0)
        # The sanitizers write to the same streams: a right answer writes
        # its two lines and nothing else.
        if(NOT output STREQUAL "7 7 7\n7 8 9\n")
            message(FATAL_ERROR "the lesson says that a right answer prints 7 7 7 and 7 8 9 and "
                                "that the sanitizers write nothing more; the run wrote what is "
                                "above")
        endif()
    else()
        expect_status("a right answer builds and runs under valgrind" 0)
        expect_written("a right answer prints 7 7 7 and 7 8 9 and valgrind finds nothing wrong"
                       "\n7 7 7\n7 8 9\n"
                       "All heap blocks were freed -- no leaks are possible"
                       "ERROR SUMMARY: 0 errors from 0 contexts")
    endif()
elseif(CHECK STREQUAL "stack")
    run_experiment(sanitizers)
    expect_status("the sanitizers stop stack.cpp" "not 0")
    expect_written("the sanitizers stop the write past the array" "index 3 out of bounds"
                   "stack-buffer-overflow")
    run_experiment(valgrind)
    expect_written("valgrind sees nothing wrong" "\n1\n" "ERROR SUMMARY: 0 errors from 0 contexts")
elseif(CHECK STREQUAL "ends")
    # The compiled code of ends.cpp for Windows, then for Linux: which
    # function calls the destructor of setInfo's parameter.
    foreach(target IN ITEMS windows-msvc linux-gnu)
        run_experiment(${target})
        set(code_${target} "${output}")
    endforeach()
    # Each function's lines, from its define to the next.
    function(body out code name)
        string(REGEX MATCH "define [^\n]*@\"?${name}[^\n]*\n([^d][^\n]*\n)*" found "${code}")
        set(${out} "${found}" PARENT_SCOPE)
    endfunction()
    body(windows_setinfo "${code_windows-msvc}" "\\?setInfo@@")
    body(linux_setinfo "${code_linux-gnu}" "_Z7setInfo4Date")
    body(linux_caller "${code_linux-gnu}" "_Z6callerv")
    if(NOT windows_setinfo MATCHES "call void @\"\\?\\?1Date@@QEAA@XZ\"")
        message(FATAL_ERROR "the lesson says that for Windows setInfo calls ~Date, and it does not")
    endif()
    if(linux_setinfo MATCHES "_ZN4DateD1Ev")
        message(FATAL_ERROR "the lesson says that for Linux setInfo calls nothing, and it calls "
                            "~Date")
    endif()
    if(NOT linux_caller MATCHES "call void @_Z7setInfo4Date[^\n]*\n[^\n]*call void @_ZN4DateD1Ev")
        message(FATAL_ERROR "the lesson says that for Linux caller calls ~Date right after "
                            "setInfo, and it does not")
    endif()
elseif(CHECK STREQUAL "undo")
    # The undo without Git: src/ saved by a copy that keeps the files' times,
    # then change 1 made and copied back over, to see that the copy puts each
    # file back; then change 1 made again and built with the build-and-run
    # command, src/ copied back, and the lesson's rebuild.
    set(project ${WORK_DIR}/project)
    file(COPY ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/src DESTINATION ${project})
    lesson_inline(save "${lesson}" "cp -Rp src [^`]*")
    lesson_inline(restore "${lesson}" "cp -p [^`]*")
    lesson_inline(rebuild "${lesson}" "cmake --build build --clean-first[^`]*")
    undo_step("saving src" sh -c "${save}")
    make_change_1()
    undo_step("copying src back" sh -c "${restore}")
    file(GLOB files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
    foreach(file IN LISTS files)
        file(READ ${SOURCE_DIR}/src/${file} original)
        file(READ ${project}/src/${file} copied)
        if(NOT copied STREQUAL original)
            message(FATAL_ERROR "the copy did not put src/${file} back")
        endif()
    endforeach()

    make_change_1()
    set(ENV{CXX} ${CXX})
    # The three sources at once: the lesson's build is as right one at a time.
    set(ENV{CMAKE_BUILD_PARALLEL_LEVEL} 3)
    undo_step("configuring" ${CMAKE_COMMAND} -B build)
    undo_step("building change 1" ${CMAKE_COMMAND} --build build)
    set(change_1 @first "OK ... " @second 15/10/1396 pause)
    expect_lines(changed "${change_1}")

    undo_step("copying src back" sh -c "${restore}")
    # Without the lesson's rebuild, the build sees nothing to do.
    undo_step("building again" ${CMAKE_COMMAND} --build build)
    expect_lines(stale "${change_1}")
    message("after the undo, a plain build still runs change 1's program")

    string(REGEX REPLACE "^cmake " "\"${CMAKE_COMMAND}\" " rebuild "${rebuild}")
    undo_step("the lesson's rebuild" sh -c "${rebuild}")
    expect_lines(undone "@first;OK ... ;@second;15/10/1396;OK ... ;pause")
else()
    message(FATAL_ERROR "CHECK is '${CHECK}'")
endif()
message("the run is as the lesson says")
