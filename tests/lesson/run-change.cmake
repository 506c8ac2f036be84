# Makes one numbered change of the lesson on a copy of src/, builds the copy
# with the compiler, options and generator of the build that runs this test,
# and checks what the lesson predicts: the lines that the changed program
# writes, as the lesson's answer shows them, or that it does not compile, and
# the compiler's words where the lesson quotes them. changes.json holds the
# changes, whether each step compiles, warns or is quiet, and the words.
#
# Each step's copy is kept from one run to the next, and a file of it is
# written only when its content changes. All the copies are built in one tree,
# configured once, by tests/lesson/build-copies.cmake, which the project's
# build runs after this has made the copies (MODE prepare). So CMake and the
# build tool redo only what is out of date, and a test runs no build: it
# checks what the copies' build left, the program and what the compiler wrote
# of each source when it last compiled it, after seeing that the copy is what
# src/, the table and the lesson make of it now. With Visual Studio's
# generator, which keeps no words of a source apart, the tests first compile
# afresh the copies whose compiler's words they read.
#
#   SETTINGS       the settings file that tests/CMakeLists.txt writes
#   CHANGE         the change's number in the lesson
#   MODE           prepare: makes the change's copies, for the copies' build
#                  (tests/lesson/build-copies.cmake), which the project's
#                  build runs; check, by default: checks what the lesson
#                  predicts of the copies as that build left them
#   COMPILER_ID    whose words to check, by default the build's compiler's; on
#                  a compiler whose words the lesson does not quote, the test
#                  checks the outcomes only
#   COPY_PREFIX    what the names of the copies' folders start with, for the
#                  runner's cases, whose groups share one tree
#   LAUNCHER       a command that the copies' compiler and linker run under
#   RUN_DIR        where a changed program runs, by default beside it: for the
#                  runner's cases, which run the same programs at once
#   README, TABLE, SOURCES, START
#                  the README, whose chapters are the lesson, changes.json,
#                  src/ and start.json, by default the project's own; the
#                  runner's cases give their own
#
# C++ is full of semicolons, which CMake takes as list separators, so code is
# kept in strings, never in lists.
cmake_minimum_required(VERSION 3.22...3.25)

include(${SETTINGS})
# Visual Studio's generator keeps no compiler's words of a source apart.
set(visual_studio FALSE)
if(CONFIGURE_OPTIONS MATCHES "(^|;)Visual Studio")
    set(visual_studio TRUE)
endif()
if(NOT DEFINED COMPILER_ID)
    set(COMPILER_ID ${BUILD_COMPILER_ID})
endif()
if(NOT DEFINED README)
    set(README ${SOURCE_DIR}/README.md)
endif()
if(NOT DEFINED TABLE)
    set(TABLE ${LESSON_DIR}/changes.json)
endif()
if(NOT DEFINED SOURCES)
    set(SOURCES ${SOURCE_DIR}/src)
endif()
if(NOT DEFINED START)
    set(START ${LESSON_DIR}/start.json)
endif()
# The compiler whose words the table checks, and the lesson's name for it.
# Apple's clang words its diagnostics as clang does; clang-cl is not the
# clang++ that the lesson quotes.
set(compiler "")
if(COMPILER_ID MATCHES "^(GNU|MSVC)$")
    set(compiler ${COMPILER_ID})
elseif(COMPILER_ID MATCHES "^(Apple)?Clang$" AND NOT BUILD_COMPILER_FRONTEND STREQUAL "MSVC")
    set(compiler Clang)
endif()
set(readme_name_GNU g++)
set(readme_name_Clang clang++)
set(readme_name_MSVC MSVC)
set(says "${readme_name_${compiler}}")

include(${LESSON_DIR}/json.cmake)
include(${LESSON_DIR}/lesson.cmake)
include(${LESSON_DIR}/start.cmake)

# The text at json's members ARGN: a string, or an array of lines.
function(json_text out json)
    string(JSON type TYPE "${json}" ${ARGN})
    if(type STREQUAL "ARRAY")
        json_each(line ARRAY "${json}" ${ARGN})
        set(text "")
        foreach(i IN LISTS line)
            if(i GREATER 0)
                string(APPEND text "\n")
            endif()
            string(APPEND text "${line_${i}}")
        endforeach()
    else()
        string(JSON text GET "${json}" ${ARGN})
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${TABLE} table)
json_each(changes ARRAY "${table}" changes)
math(EXPR index "${CHANGE} - 1")
if(NOT index IN_LIST changes)
    message(FATAL_ERROR "change ${CHANGE} of the lesson has no entry in "
                        "tests/lesson/changes.json, so nothing checks what it predicts")
endif()
set(entry "${changes_${index}}")
string(JSON name GET "${entry}" name)
set(change "change ${CHANGE} (${name})")

# The lesson's words for this change, its numbered item: as they stand, as
# one line (inline code may be wrapped), and with no indentation (as the lines
# of a code block stand in the source).
read_lesson(lesson ${README})
string(REGEX MATCH "\n${CHANGE}\\. [^\n]*(\n( *\n)* +[^\n]*)*" item "${lesson}")
if(item STREQUAL "")
    message(FATAL_ERROR "${change} is in tests/lesson/changes.json, and the lesson "
                        "has no change ${CHANGE}")
endif()
string(REGEX REPLACE "\n *" " " item_as_line "${item}")
string(REGEX REPLACE "\n *" "\n" item_unindented "${item}\n")

# The change's answers, one for each step of the table: the folds "What
# happens", answer_1 and on, each to the </details> that closes it, past those
# of the folds inside it.
set(summary "<summary>What happens</summary>")
string(LENGTH "${summary}" summary_length)
set(rest "${item}")
set(answer_count 0)
while(TRUE)
    string(FIND "${rest}" "${summary}" at)
    if(at EQUAL -1)
        break()
    endif()
    math(EXPR answer_count "${answer_count} + 1")
    math(EXPR at "${at} + ${summary_length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    set(answer "")
    set(depth 1)
    while(depth GREATER 0)
        string(FIND "${rest}" "<details>" open)
        string(FIND "${rest}" "</details>" close)
        if(close EQUAL -1)
            message(FATAL_ERROR "${change}: the lesson's answer ${answer_count} to change "
                                "${CHANGE} has no </details> to close it")
        endif()
        if(NOT open EQUAL -1 AND open LESS close)
            math(EXPR next "${open} + 9")
            math(EXPR depth "${depth} + 1")
        else()
            math(EXPR next "${close} + 10")
            math(EXPR depth "${depth} - 1")
        endif()
        string(SUBSTRING "${rest}" 0 ${next} part)
        string(APPEND answer "${part}")
        string(SUBSTRING "${rest}" ${next} -1 rest)
    endwhile()
    set(answer_${answer_count} "${answer}")
endwhile()

# What the lesson's answer to step (from 1) predicts that the changed
# program writes, for check_demo.cmake: the lines of the answer's first text
# block, a run as the lesson shows it. There the same address twice is one
# object, and another address another object; and the shell's answer to pause
# on Linux stands where the program hands pause on.
set(pause_shown "sh: 1: pause: not found")
function(answer_lines out step)
    set(answer "${answer_${step}}")
    string(FIND "${answer}" "```text\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${at_step}: the lesson's answer shows no lines of the changed "
                            "program, in a text block, and tests/lesson/changes.json has the "
                            "change build")
    endif()
    line_around("${answer}" ${at})
    string(SUBSTRING "${answer}" ${end} -1 block)
    string(FIND "${block}" "\n${indent}```" close)
    if(close EQUAL -1)
        message(FATAL_ERROR "${at_step}: the lesson's answer opens a text block that does not "
                            "close")
    endif()
    string(SUBSTRING "${block}" 0 ${close} block)
    string(REPLACE "\n${indent}" "\n" block "\n${block}\n")
    set(lines "")
    while(NOT block STREQUAL "\n")
        string(SUBSTRING "${block}" 1 -1 block)
        string(FIND "${block}" "\n" end)
        string(SUBSTRING "${block}" 0 ${end} line)
        string(SUBSTRING "${block}" ${end} -1 block)
        if(line STREQUAL pause_shown)
            set(line pause)
        else()
            string(REGEX REPLACE "0x[0-9a-f]+" "@\\0" line "${line}")
        endif()
        list(APPEND lines "${line}")
    endwhile()
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Fails unless the lesson's change quotes each line of text: inline, as
# `line`, or as a line of its own in a code block. The test makes the change
# that the lesson words, or none.
function(expect_quoted text)
    set(rest "${text}\n")
    while(NOT rest STREQUAL "")
        string(FIND "${rest}" "\n" end)
        string(SUBSTRING "${rest}" 0 ${end} line)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${rest}" ${end} -1 rest)
        string(STRIP "${line}" line)
        string(FIND "${item_as_line}" "`${line}`" inline)
        string(FIND "${item_unindented}" "\n${line}\n" block)
        if(NOT line STREQUAL "" AND inline EQUAL -1 AND block EQUAL -1)
            message(FATAL_ERROR "${change}: the lesson's change ${CHANGE} does not quote "
                                "`${line}`, which tests/lesson/changes.json has it make")
        endif()
    endwhile()
endfunction()

# Where the line with position at in content starts (start), where the next
# one starts (end), and its leading blanks (indent).
function(line_around content at)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(FIND "${before}" "\n" newline REVERSE)
    math(EXPR start "${newline} + 1")
    string(SUBSTRING "${content}" ${at} -1 rest)
    string(FIND "${rest}" "\n" newline)
    math(EXPR end "${at} + ${newline} + 1")
    math(EXPR length "${at} - ${start}")
    string(SUBSTRING "${content}" ${start} ${length} head)
    string(REGEX MATCH "^[ \t]+" indent "${head}")
    set(start ${start} PARENT_SCOPE)
    set(end ${end} PARENT_SCOPE)
    set(indent "${indent}" PARENT_SCOPE)
endfunction()

# Makes edit, an entry of changes.json, on the text of the file it names, kept
# in text_<file>, and adds that file's name to the list edited. The entry names
# the file with "in", and text that must be found there exactly once; lines
# that it adds take the indentation of the line with that text.
#   "replace": text, "by": lines  writes the lines in place of the text
#   "after": text, "add": lines   adds the lines after the line with the text
#   "before": text, "add": lines  adds the lines before it
#   "add": lines                  adds the lines at the top of the file
#   "delete": text                deletes the line with the text, the comment
#                                 above it, and the block that it opens
function(make_edit edit)
    string(JSON file GET "${edit}" in)
    if(NOT DEFINED text_${file})
        message(FATAL_ERROR "${change}: the lesson's change ${CHANGE} edits ${file}, which is not "
                            "there: the change no longer fits the code")
    endif()
    set(content "${text_${file}}")
    set(kind top)
    foreach(candidate IN ITEMS replace after before delete)
        string(JSON text ERROR_VARIABLE absent GET "${edit}" ${candidate})
        if(NOT absent)
            set(kind ${candidate})
            set(find "${text}")
        endif()
    endforeach()
    if(kind STREQUAL "top")
        json_text(add "${edit}" add)
        set(content "${add}\n${content}")
    else()
        string(FIND "${content}" "${find}" at)
        string(LENGTH "${find}" length)
        math(EXPR next "${at} + ${length}")
        string(SUBSTRING "${content}" ${next} -1 after_find)
        string(FIND "${after_find}" "${find}" again)
        if(at EQUAL -1 OR NOT again EQUAL -1)
            message(FATAL_ERROR "${change}: ${file} does not hold `${find}` just once, as the "
                                "lesson's change ${CHANGE} has it: the change no longer fits "
                                "the code")
        endif()
        line_around("${content}" ${at})
    endif()

    if(kind STREQUAL "replace" OR kind STREQUAL "after" OR kind STREQUAL "before")
        if(kind STREQUAL "replace")
            json_text(lines "${edit}" by)
            set(first_indent "")
        else()
            json_text(lines "${edit}" add)
            set(first_indent "${indent}")
            set(length 0)
            if(kind STREQUAL "after")
                set(at ${end})
            else()
                set(at ${start})
            endif()
            set(next ${at})
        endif()
        string(REGEX REPLACE "\n([^\n])" "\n${indent}\\1" lines "${first_indent}${lines}")
        if(NOT kind STREQUAL "replace")
            string(APPEND lines "\n")
        endif()
        string(SUBSTRING "${content}" 0 ${at} head)
        string(SUBSTRING "${content}" ${next} -1 tail)
        set(content "${head}${lines}${tail}")
    elseif(kind STREQUAL "delete")
        # A line that opens a block takes the block with it, up to the line that
        # closes it at the same indentation, and a comment right above it goes too.
        math(EXPR length "${end} - ${start}")
        string(SUBSTRING "${content}" ${start} ${length} line)
        if(line MATCHES "{\n$")
            math(EXPR from "${end} - 1")
            string(SUBSTRING "${content}" ${from} -1 rest)
            string(FIND "${rest}" "\n${indent}}\n" close)
            if(close EQUAL -1)
                message(FATAL_ERROR "${change}: in ${file}, the block that `${find}` opens does "
                                    "not close on a line of its own")
            endif()
            string(LENGTH "\n${indent}}\n" length)
            math(EXPR end "${from} + ${close} + ${length}")
        endif()
        set(last ${end})
        set(first ${start})
        while(first GREATER 0)
            math(EXPR above "${first} - 1")
            line_around("${content}" ${above})
            math(EXPR length "${end} - ${start}")
            string(SUBSTRING "${content}" ${start} ${length} line)
            if(NOT line MATCHES "^[ \t]*//")
                break()
            endif()
            set(first ${start})
        endwhile()
        string(SUBSTRING "${content}" 0 ${first} head)
        string(SUBSTRING "${content}" ${last} -1 tail)
        set(content "${head}${tail}")
    endif()
    set(text_${file} "${content}" PARENT_SCOPE)
    get_filename_component(name ${file} NAME)
    set(edited ${edited} ${name} PARENT_SCOPE)
endfunction()

# Fails unless the lesson's change quotes the file and the texts of edit.
function(expect_edit_quoted edit)
    foreach(member IN ITEMS in replace by after before add delete)
        string(JSON type ERROR_VARIABLE absent TYPE "${edit}" ${member})
        if(NOT absent)
            json_text(text "${edit}" ${member})
            expect_quoted("${text}")
        endif()
    endforeach()
endfunction()

# Runs the program in folder build with check_demo.cmake, which fails unless it
# writes lines, and shows what it wrote. A function keeps the check's variables
# its own.
function(check_program build lines)
    set(PROGRAM ${build}/date-demo${EXECUTABLE_SUFFIX})
    set(WORK_DIR ${build}/run)
    if(DEFINED RUN_DIR)
        set(WORK_DIR ${RUN_DIR}/${number}-${step_number})
    endif()
    set(LINES ${lines})
    set(TIMEOUT 60)
    message("${at_step}: running the changed program")
    include(${SOURCE_DIR}/tests/check_demo.cmake)
    message("${at_step}: the changed program wrote the lines of the lesson's answer:\n${out}")
endfunction()

# Sets out to file and the headers of src/ that it includes, directly or not,
# as the texts <prefix><name> of src/'s files have them.
function(depends_on out prefix file)
    set(found ${file})
    set(queue ${file})
    while(queue)
        list(POP_FRONT queue current)
        string(REGEX MATCHALL "(^|\n)#include \"[^\"]+\"" includes "${${prefix}${current}}")
        foreach(include IN LISTS includes)
            string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" header "${include}")
            if(DEFINED ${prefix}${header} AND NOT header IN_LIST found)
                list(APPEND found ${header})
                list(APPEND queue ${header})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# Fails unless object, the build's object of src/file, is as new as that file
# and the headers that it includes: an older one would show the program as it
# was. A header that the source does not include makes no object out of date,
# and no build would make the object again for it.
function(expect_current object file)
    if(NOT EXISTS ${object})
        message(FATAL_ERROR "${at_step}: the build has not made its object of src/${file}: "
                            "build (`cmake --build ${BUILD_DIR}`), then test")
    endif()
    depends_on(depends source_ ${file})
    foreach(depend IN LISTS depends)
        # An object as old as its source is up to date, as make and ninja have
        # it; IS_NEWER_THAN holds for equal times.
        if(NOT ${object} IS_NEWER_THAN ${SOURCES}/${depend})
            message(FATAL_ERROR "${at_step}: src/${depend} is newer than the build's object of "
                                "src/${file}: build again (`cmake --build ${BUILD_DIR}`), "
                                "then test")
        endif()
    endforeach()
endfunction()

# Sets out to what the compiler wrote of each of the copy's sources, and the
# linker, as the copies' build last ran them (see run-logged.cmake): a
# source's log is what was said of its object, or of a source that did not
# compile, and the link's is read where the link ran after them all.
function(copy_logs out)
    # The copies' build runs after the build's own targets, and not at all
    # where they stop at an error. Where it has run since the build made an
    # object anew, it wrote a log of the copy after it: the link's, or that
    # of a source that it compiled, or failed to, which it tries again on
    # every run.
    file(GLOB logs ${dir}/logs/*.log)
    foreach(object IN LISTS objects)
        set(since FALSE)
        foreach(written IN LISTS logs)
            if(${written} IS_NEWER_THAN ${object})
                set(since TRUE)
            endif()
        endforeach()
        if(NOT since)
            message(FATAL_ERROR "${at_step}: the copies' build has not run on the changed copy "
                                "in ${dir} since the build made ${object} anew. The build "
                                "builds src/ first, and stops before the copies where src/ does "
                                "not compile: then undo your change there, build, make the "
                                "change again, build, then test. Where src/ compiles, build "
                                "again (`cmake --build ${BUILD_DIR}`), then test")
        endif()
    endforeach()
    set(log "")
    set(last_compile "")
    foreach(source IN LISTS sources)
        get_filename_component(file ${source} NAME)
        set(source_log ${dir}/logs/${file}.log)
        if(NOT EXISTS ${source_log} OR NOT ${source_log} IS_NEWER_THAN ${dir}/${source})
            message(FATAL_ERROR "${at_step}: the copies' build has not compiled ${source} of the "
                                "changed copy in ${dir} since it was made: build again "
                                "(`cmake --build ${BUILD_DIR}`), then test")
        endif()
        file(READ ${source_log} said)
        string(APPEND log "${said}")
        list(APPEND last_compile ${source_log})
    endforeach()
    set(link_log ${dir}/logs/link.log)
    set(linked_after FALSE)
    if(EXISTS ${link_log})
        set(linked_after TRUE)
    endif()
    foreach(source_log IN LISTS last_compile)
        if(NOT ${link_log} IS_NEWER_THAN ${source_log})
            set(linked_after FALSE)
        endif()
    endforeach()
    if(linked_after)
        file(READ ${link_log} said)
        string(APPEND log "${said}")
    endif()
    set(${out} "${log}" PARENT_SCOPE)
endfunction()


# The changes that this one is made together with, whose edits come first. The
# lesson's change must say to keep them, or to make them with it ("Keep change
# 8", "Make changes 4, 5 and 14 together"), and name no others so.
string(REGEX MATCHALL "(Keep|Make) changes? [0-9]+((, | and )[0-9]+)*" phrases "${item_as_line}")
string(REGEX MATCHALL "[0-9]+" kept "${phrases}")
json_each(with ARRAY "${entry}" with)
set(with_indices "")
set(with_numbers "")
foreach(i IN LISTS with)
    set(found "")
    foreach(other IN LISTS changes)
        string(JSON other_name GET "${changes_${other}}" name)
        if(other_name STREQUAL "${with_${i}}")
            set(found ${other})
        endif()
    endforeach()
    if(found STREQUAL "")
        message(FATAL_ERROR "${change}: tests/lesson/changes.json has no change '${with_${i}}'")
    endif()
    math(EXPR other_number "${found} + 1")
    if(NOT other_number IN_LIST kept)
        message(FATAL_ERROR "${change}: the lesson's change ${CHANGE} does not say to keep change "
                            "${other_number}, which tests/lesson/changes.json makes with it")
    endif()
    list(APPEND with_indices ${found})
    list(APPEND with_numbers ${other_number})
endforeach()
foreach(other_number IN LISTS kept)
    if(NOT other_number IN_LIST with_numbers)
        message(FATAL_ERROR "${change}: the lesson's change ${CHANGE} says to keep change "
                            "${other_number}, which tests/lesson/changes.json does not make "
                            "with it")
    endif()
endforeach()

# The lesson's change must quote what each of its own edits makes, and the
# words of each compiler that the table checks.
json_each(steps ARRAY "${entry}" steps)
list(LENGTH steps step_count)
if(NOT answer_count EQUAL step_count)
    message(FATAL_ERROR "${change}: the lesson's change ${CHANGE} has ${answer_count} answer(s), "
                        "folds \"What happens\", and tests/lesson/changes.json ${step_count} "
                        "step(s): one answer a step")
endif()
foreach(s IN LISTS steps)
    json_each(edit ARRAY "${steps_${s}}" edits)
    foreach(e IN LISTS edit)
        expect_edit_quoted("${edit_${e}}")
    endforeach()
    foreach(member IN ITEMS fails warns)
        json_each(writers OBJECT "${steps_${s}}" ${member})
        foreach(writer IN LISTS writers)
            json_each(word ARRAY "${steps_${s}}" ${member} ${writer})
            foreach(w IN LISTS word)
                string(FIND "${item_as_line}" "${word_${w}}" at)
                if(at EQUAL -1)
                    message(FATAL_ERROR "${change}: the lesson's change ${CHANGE} does not quote "
                                        "\"${word_${w}}\", which tests/lesson/changes.json "
                                        "checks that ${writer} writes")
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

# Makes the edits of the steps first to last (indices) of the change whose
# table entry is json, on the texts text_src/<file> of the files files, and
# adds to edited the names of the files that they edit.
function(make_steps json first last)
    json_each(step ARRAY "${json}" steps)
    foreach(s IN LISTS step)
        if(s GREATER_EQUAL first AND s LESS_EQUAL last)
            json_each(edit ARRAY "${step_${s}}" edits)
            foreach(e IN LISTS edit)
                make_edit("${edit_${e}}")
            endforeach()
        endif()
    endforeach()
    foreach(file IN LISTS files)
        set(text_src/${file} "${text_src/${file}}" PARENT_SCOPE)
    endforeach()
    set(edited ${edited} PARENT_SCOPE)
endfunction()

# Sets text_src/<file> to the texts of the files of folder dir, and files to
# their names.
macro(read_texts dir)
    file(GLOB files RELATIVE ${dir} ${dir}/*)
    list(SORT files)
    foreach(file IN LISTS files)
        file(READ ${dir}/${file} text_src/${file})
    endforeach()
endmacro()

# Sets out to text without blank lines and without blanks at a line's end: a
# learner who deletes what a change says takes the blank line below it too,
# or leaves it, and either is the change as the lesson words it.
function(layout_free out text)
    string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
    string(REGEX REPLACE "\n\n+" "\n" text "${text}")
    string(REGEX REPLACE "^\n+" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# src/ as it stands, a text source_<name> for each file, from which each step
# makes its copy.
read_texts(${SOURCES})
foreach(file IN LISTS files)
    set(source_${file} "${text_src/${file}}")
endforeach()
set(source_files ${files})

# src/ as the lesson starts, or holding, as the lesson words them, the changes
# that this one is made with and its own first steps, held_steps of them: a
# learner's change, made before the test runs. Then the test checks src/ as it
# stands from that step on, and compiles the files that the change touches.
# Which it holds, the copy of src/ that the build made while src/ was as the
# lesson starts tells.
file(READ ${START} start)
not_as_it_starts(differ ${SOURCES} "${start}")
set(held_steps "")
set(held_files "")
if(NOT differ STREQUAL "")
    list(JOIN differ ", " named)
    set(undo "undo your changes there (`git checkout -- src`, or as chapter 1 says), build, then "
             "test")
    not_as_it_starts(copy_differs ${START_COPY} "${start}")
    set(problem "")
    if(NOT EXISTS ${START_COPY} OR NOT copy_differs STREQUAL "")
        string(CONCAT problem "src/ is not as the lesson starts, in ${named}, and this build has "
                              "not seen src/ as it starts, to tell whether it holds this change: "
                              ${undo} ", then make the change again")
    else()
        foreach(file IN LISTS source_files)
            layout_free(held_${file} "${source_${file}}")
        endforeach()
        foreach(k RANGE 0 ${step_count})
            read_texts(${START_COPY})
            set(edited "")
            foreach(other IN LISTS with_indices)
                make_steps("${changes_${other}}" 0 999)
            endforeach()
            math(EXPR last "${k} - 1")
            make_steps("${entry}" 0 ${last})
            set(same FALSE)
            if(files STREQUAL source_files)
                set(same TRUE)
            endif()
            foreach(file IN LISTS source_files)
                layout_free(made "${text_src/${file}}")
                if(NOT made STREQUAL "${held_${file}}")
                    set(same FALSE)
                endif()
            endforeach()
            if(same)
                set(held_steps ${k})
                set(held_files ${edited})
                # The copies take the lesson's blank lines, as the copy made
                # while src/ was as it starts has them: a build that stops at
                # src/, as one with a change that does not compile does, then
                # leaves them as they should be.
                foreach(file IN LISTS files)
                    set(source_${file} "${text_src/${file}}")
                endforeach()
                break()
            endif()
        endforeach()
        # A step with neither edits nor options of its own, as that of a change
        # that is only the changes it is made with, is held with those before.
        while(NOT held_steps STREQUAL "" AND held_steps LESS step_count)
            string(JSON next_step GET "${entry}" steps ${held_steps})
            string(JSON ignored ERROR_VARIABLE no_edits GET "${next_step}" edits)
            string(JSON ignored ERROR_VARIABLE no_flags GET "${next_step}" flags)
            if(NOT no_edits OR NOT no_flags)
                break()
            endif()
            math(EXPR held_steps "${held_steps} + 1")
        endwhile()
        if(held_steps STREQUAL "")
            string(CONCAT problem "src/ is not as the lesson starts, in ${named}, nor as this "
                                  "change makes it: " ${undo})
        endif()
    endif()
    if(NOT problem STREQUAL "")
        if(MODE STREQUAL "prepare")
            # A learner's other change: the build makes no copies and goes on
            # without a word of failure, for the change's test says why.
            message("${change}: made no copies, for ${problem}")
            return()
        endif()
        message(FATAL_ERROR "${change}: ${problem}")
    endif()
    message("${change}: src/ holds this change as the lesson words it, made up to step "
            "${held_steps} of ${step_count}; this test checks src/ as it stands: the copy that "
            "it runs holds what src/ holds, with the lesson's blank lines")
endif()

# Adds to verdict what held at this step, naming the step where there are
# several.
set(verdict "")
function(step_verdict held)
    if(step_count GREATER 1)
        set(held "step ${step_number} ${held}")
    endif()
    if(NOT verdict STREQUAL "")
        set(held "; ${held}")
    endif()
    set(verdict "${verdict}${held}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "^(.)$" "0\\1" number ${CHANGE})
foreach(step IN LISTS steps)
    math(EXPR step_number "${step} + 1")
    set(at_step "${change}, step ${step_number} of ${step_count}")
    set(step_json "${steps_${step}}")

    # Options for this step alone. Where they are only for other compilers,
    # so is the step.
    string(JSON flags_type ERROR_VARIABLE no_flags TYPE "${step_json}" flags)
    json_each(flag ARRAY "${step_json}" flags ${compiler})
    if(NOT no_flags AND flag STREQUAL "")
        message("${at_step}: skipped, its options are for other compilers than ${COMPILER_ID}")
        step_verdict("was skipped, for its options are for other compilers")
        continue()
    endif()
    set(flags "")
    foreach(i IN LISTS flag)
        list(APPEND flags "${flag_${i}}")
    endforeach()

    # The copy's texts: src/ with the edits of the changes named with this one,
    # then with those of this one up to this step; where src/ holds some of
    # them, with the rest.
    set(files ${source_files})
    foreach(file IN LISTS files)
        set(text_src/${file} "${source_${file}}")
    endforeach()
    if(held_steps STREQUAL "")
        set(edited "")
        foreach(other IN LISTS with_indices)
            make_steps("${changes_${other}}" 0 999)
        endforeach()
        make_steps("${entry}" 0 ${step})
    elseif(step_number LESS held_steps)
        message("${at_step}: skipped, for src/ holds a later step")
        step_verdict("was skipped, for src/ holds a later step")
        continue()
    else()
        set(edited ${held_files})
        make_steps("${entry}" ${held_steps} ${step})
    endif()

    # The sources to compile: those that are edited or include, directly or
    # not, a header that is. For the others, the build's own objects.
    set(sources "")
    set(objects "")
    foreach(file IN LISTS files)
        if(NOT file MATCHES "\\.cpp$")
            continue()
        endif()
        depends_on(depends text_src/ ${file})
        set(touched FALSE)
        foreach(depend IN LISTS depends)
            if(depend IN_LIST edited)
                set(touched TRUE)
            endif()
        endforeach()
        if(touched)
            list(APPEND sources src/${file})
            continue()
        endif()
        set(object "")
        foreach(candidate IN LISTS OBJECTS)
            get_filename_component(stem ${candidate} NAME_WE)
            if(file STREQUAL "${stem}.cpp")
                set(object ${candidate})
            endif()
        endforeach()
        if(object STREQUAL "")
            message(FATAL_ERROR "${at_step}: the build has no object of src/${file}")
        endif()
        if(NOT MODE STREQUAL "prepare")
            expect_current(${object} ${file})
        endif()
        list(APPEND objects ${object})
    endforeach()

    # Whether the test reads what a compiler says when it compiles: that the
    # step does not compile, a warning, or that there is none. With Visual
    # Studio's generator, tests/lesson/build-copies.cmake then compiles its
    # sources again on every run of the tests (MODE afresh), and this says so.
    string(JSON fails ERROR_VARIABLE builds GET "${step_json}" fails)
    json_each(silent ARRAY "${step_json}" quiet)
    set(quiet FALSE)
    foreach(i IN LISTS silent)
        if(silent_${i} STREQUAL compiler)
            set(quiet TRUE)
        endif()
    endforeach()
    json_each(warned ARRAY "${step_json}" warns ${compiler})
    set(afresh ${quiet})
    if(NOT builds OR (NOT compiler STREQUAL "" AND NOT warned STREQUAL ""))
        set(afresh TRUE)
    endif()

    # The copy, in the same folder on every run, with only the files whose
    # content changed written anew, and none that src/ no longer has; and
    # copy.cmake, which describes its program to the copies' build.
    set(dir ${WORK_DIR}/${COPY_PREFIX}${number}-${name}/${step_number})
    string(MAKE_C_IDENTIFIER "copy-${COPY_PREFIX}${number}-${name}-${step_number}" target)
    set(description "set(target ${target})\nset(afresh ${afresh})\n")
    foreach(variable IN ITEMS sources objects flags LAUNCHER)
        string(TOLOWER ${variable} member)
        string(APPEND description "set(${member}")
        foreach(value IN LISTS ${variable})
            string(APPEND description " [==[${value}]==]")
        endforeach()
        string(APPEND description ")\n")
    endforeach()
    if(MODE STREQUAL "prepare")
        foreach(file IN LISTS files)
            write_if_changed(${dir}/src/${file} "${text_src/${file}}")
        endforeach()
        file(GLOB copied RELATIVE ${dir}/src ${dir}/src/*)
        foreach(file IN LISTS copied)
            if(NOT file IN_LIST files)
                file(REMOVE ${dir}/src/${file})
            endif()
        endforeach()
        write_if_changed(${dir}/copy.cmake "${description}")
        message("${at_step}: made the changed copy in ${dir}")
        continue()
    endif()

    # The copy as the copies' build found it, which must be what this test
    # makes of src/, the lesson and the table as they stand.
    set(as_made TRUE)
    foreach(file IN LISTS files)
        set(copied "")
        if(EXISTS ${dir}/src/${file})
            file(READ ${dir}/src/${file} copied)
        endif()
        if(NOT copied STREQUAL "${text_src/${file}}")
            set(as_made FALSE)
        endif()
    endforeach()
    set(described "")
    if(EXISTS ${dir}/copy.cmake)
        file(READ ${dir}/copy.cmake described)
    endif()
    if(NOT as_made OR NOT described STREQUAL description)
        message(FATAL_ERROR "${at_step}: the changed copy in ${dir} is not as this test makes it "
                            "of src/, the lesson and tests/lesson/changes.json as they stand: "
                            "build again (`cmake --build ${BUILD_DIR}`), then test")
    endif()
    set(COPIES_PROBLEM "the copies have not been built")
    set(COPIES_LOG "")
    if(EXISTS ${WORK_DIR}/copies.cmake)
        include(${WORK_DIR}/copies.cmake)
    endif()
    if(NOT COPIES_PROBLEM STREQUAL "")
        message(FATAL_ERROR "${at_step}: ${COPIES_PROBLEM}, in ${WORK_DIR}/build:\n${COPIES_LOG}")
    endif()

    # What the copy's build did: built its program, which is then newer than
    # all that it is made of, or not; and what the compiler and linker wrote.
    set(program ${dir}/bin/date-demo${EXECUTABLE_SUFFIX})
    set(status 0)
    if(NOT EXISTS ${program})
        set(status 1)
    endif()
    foreach(part IN LISTS sources objects)
        if(NOT IS_ABSOLUTE ${part})
            set(part ${dir}/${part})
        endif()
        if(NOT ${program} IS_NEWER_THAN ${part})
            set(status 1)
        endif()
    endforeach()
    list(JOIN sources " " compiling)
    if(visual_studio)
        set(log "")
        if(EXISTS ${dir}/build.log)
            file(READ ${dir}/build.log log)
        endif()
    else()
        copy_logs(log)
    endif()
    if(afresh AND visual_studio)
        message("${at_step}: the copies' build compiled ${compiling} of the changed copy in ${dir} "
                "afresh, for the lesson quotes what ${says} says of it")
    else()
        message("${at_step}: the copies' build built what changed of the changed copy in ${dir}, "
                "whose own sources, those that the change edits or that include a header it "
                "edits, are ${compiling}")
    endif()

    # What the lesson predicts for the build.
    if(compiler STREQUAL "")
        message("${at_step}: the lesson quotes no words of ${COMPILER_ID}; this test checks "
                "only whether the change compiles and what the program writes")
    endif()
    set(wrote ":\n${log}")
    if(log MATCHES "^[ \t\r\n]*$")
        set(wrote ": nothing")
    endif()
    message("${at_step}: the copy's compiler and linker wrote, when the copies' build last "
            "ran them${wrote}")
    if(builds AND NOT status EQUAL 0)
        message(FATAL_ERROR "${at_step}: the changed copy did not build, and the lesson "
                            "predicts that it does")
    elseif(NOT builds AND status EQUAL 0)
        message(FATAL_ERROR "${at_step}: the changed copy built, and the lesson predicts that "
                            "it does not compile")
    endif()
    set(quoted "")
    foreach(member IN ITEMS fails warns)
        json_each(words ARRAY "${step_json}" ${member} ${compiler})
        foreach(i IN LISTS words)
            string(FIND "${log}" "${words_${i}}" at)
            if(at EQUAL -1)
                message(FATAL_ERROR "${at_step}: the build did not write \"${words_${i}}\", which "
                                    "the lesson quotes of ${says}")
            endif()
            string(APPEND quoted ", \"${words_${i}}\"")
        endforeach()
    endforeach()
    # "a", "b" and "c"
    string(REGEX REPLACE "^, " "" quoted "${quoted}")
    string(REGEX REPLACE ", (\"[^\"]*\")$" " and \\1" quoted "${quoted}")
    # A warning about the code, "file:line:column: warning:" as GNU and clang
    # write it, or "file(line): warning C4100:" or "file(line,column): warning
    # C4100:" as MSVC does. The lines that MSBuild, a linker or a compiler
    # driver writes of their own, "warning MSB8065:", "warning LNK4098:",
    # "ld: warning:" or "clang++: warning:", are not.
    if(quiet AND log MATCHES ":[0-9]+:[0-9]+: warning:|\\([0-9]+(,[0-9]+)?\\): warning C[0-9]+:")
        message(FATAL_ERROR "${at_step}: the build warned, and the lesson predicts that "
                            "${says} does not")
    endif()

    # What held, in words, for the verdict.
    if(builds)
        set(held "wrote the lines of the lesson's answer")
    else()
        set(held "did not compile, as the lesson predicts")
    endif()
    if(NOT quoted STREQUAL "")
        string(APPEND held ", and ${says} wrote ${quoted}, as the lesson quotes")
    elseif(quiet)
        string(APPEND held ", and ${says} did not warn, as the lesson predicts")
    endif()

    if(builds)
        answer_lines(lines ${step_number})
        check_program(${dir}/bin "${lines}")
    endif()
    step_verdict("${held}")
endforeach()

if(MODE STREQUAL "prepare")
    message("${change}: made its changed copies")
    return()
endif()

# The verdict, last of all that the test writes, so that it ends its output.
if(held_steps STREQUAL step_count)
    set(verdict "src/ holds the change, checked as it stands: ${verdict}")
elseif(held_steps STREQUAL "0")
    string(CONCAT verdict "src/ holds the changes that this one is made with, and the change "
                          "was made on a copy of it: ${verdict}")
elseif(NOT held_steps STREQUAL "")
    string(CONCAT verdict "src/ holds the change up to step ${held_steps} of ${step_count}, "
                          "checked as it stands, and the steps after it were made on a copy of "
                          "it: ${verdict}")
endif()
if(compiler STREQUAL "")
    string(APPEND verdict "; the lesson quotes no words of ${COMPILER_ID}, so none were checked")
endif()
message("${change}: ${verdict}")
