# Runs one case of the lesson runner, in the way of CMake's own RunCMake
# tests (see tests/cases.cmake): run-change.cmake on the small lesson in
# cases/ (try-it.md and changes.json) with one thing made wrong, with the
# build's own compiler, generator and settings, and judges the runner's
# verdict.
#
#   SETTINGS  the build's lesson settings, which tests/CMakeLists.txt writes
#   RUNNER_SETTINGS  those of the cases' copies, all in one tree, which the
#             build makes and builds
#   CASE      the case's name in cases/cases.json
#   CASES_DIR the cases' scratch folder
#   MODE      prepare: makes the copies of the case's group, as the build
#             does; otherwise, the case's verdict
#
# A case of cases.json has, besides what tests/cases.cmake reads:
#   change    the number of the change to run
#   readme    [{"replace": text, "by": text}]: edits of try-it.md
#   table     [{"at": [member or index ...], "set": JSON}] or "remove": true:
#             edits of changes.json
#   sources   [{"in": file, "replace": text, "by": text}] or [{"touch": file}]:
#             edits of a copy of src/, which the runner then reads as a
#             learner's change; with start "sources", as the lesson's own
#             code, for they are its start
#   settings  {"NAME": value}: the runner's settings that the case sets, in
#             which {case} is the case's folder; for
#             NEWLINE, "{other}" is the line end that the build's programs do
#             not write, and for OBJECTS, "elsewhere" puts the build's objects
#             where none is, and another value is a regular expression of
#             those to leave out
#   whole     true: the case makes its copies, configures and builds them in a
#             tree of its own, and removes it when it is done, for it tries
#             what the copies' configure does with what copy sets
#   copy      {"NAME": value}: for a whole case, settings that the copies'
#             configure reads too, such as their compiler
#   define    ["NAME=value"]: given to the runner on its command line, and
#             for a whole case to the copies' build
#   compiler  for a whole case, "hangs" or "escapes" (hangs, and leaves a
#             process that outlives it): a shell script in the compiler's
#             place; for another, lines that the copies' compiler writes
#             before it compiles: a shell script that it runs under
#   again     for a whole case, CMake code added to the settings after a
#             first run that passes
#   needs     "stand-in pause", for a case that is skipped where the program
#             meets the host's own pause
#   stale     a file of the group's copies, such as "src/date.cpp", that the
#             case touches in a copy of them of its own, after the build
#             compiled it
#   old_logs  a source of src/, such as "student.cpp", whose time the logs of
#             the case's own copy of the group's copies take: the copies' build
#             last ran before the build made its object of that source
#   harness_mode  for a case of the harness itself: the MODE of its run one
#             level deeper, such as prepare
#   group     the copies that the case checks, which the build makes from the
#             first case of the group: every case of a group makes the same
cmake_minimum_required(VERSION 3.22...3.25)

include(${SETTINGS})
include(${LESSON_DIR}/../cases.cmake)
set(build_settings ${SETTINGS})
set(cases_dir ${LESSON_DIR}/cases)
set(harness_args -DSETTINGS=${SETTINGS} -DRUNNER_SETTINGS=${RUNNER_SETTINGS}
                 -DCASES_DIR=${CASES_DIR})
set(verdict_scripts "run-change|check_demo")
read_case(${cases_dir}/cases.json)
member(harness_mode "" harness_mode)
if(NOT harness_mode STREQUAL "")
    list(APPEND harness_args -DMODE=${harness_mode})
endif()
if(NOT MODE STREQUAL "prepare")
    judge_harness_level()
endif()

member(change "" change)
member(group "${CASE}" group)
member(compiler_kind "" compiler)
member(again "" again)
member(whole OFF whole)
set(dir ${CASES_DIR}/cases/${CASE})
set(group_dir ${CASES_DIR}/groups/${group})
if(NOT MODE STREQUAL "prepare")
    file(REMOVE_RECURSE ${dir})
endif()
file(MAKE_DIRECTORY ${dir} ${group_dir})

# A compiler that is a shell script needs a shell, and a generator that calls
# the compiler it is given; the build's compiler must be one that it can call.
# A script that the compiler runs under needs a shell, and a generator that
# runs a launcher.
if(compiler_kind MATCHES "^(hangs|escapes)$")
    if(CMAKE_HOST_WIN32 OR CONFIGURE_OPTIONS MATCHES "(^|;)Visual Studio" OR
       DEFINED CMAKE_TOOLCHAIN_FILE OR NOT DEFINED CMAKE_CXX_COMPILER)
        message("skipped: this case puts a shell script in the compiler's place, which needs a "
                "shell and a generator and build that take the compiler as it is given")
        return()
    endif()
elseif(NOT compiler_kind STREQUAL "")
    if(CMAKE_HOST_WIN32 OR CONFIGURE_OPTIONS MATCHES "(^|;)Visual Studio")
        message("skipped: this case runs the compiler under a shell script, which needs a shell "
                "and a generator that runs a launcher")
        return()
    endif()
endif()
member(needs "" needs)
if(needs STREQUAL "stand-in pause" AND NOT PAUSE STREQUAL "stand-in")
    message("skipped: this case needs the stand-in pause, whose stderr is empty, and this "
            "build's programs meet the host's pause")
    return()
endif()

# The lesson, with the case's edits.
file(READ ${cases_dir}/try-it.md readme)
each(readme replace_in readme try-it.md)
file(WRITE ${dir}/try-it.md "${readme}")

file(READ ${cases_dir}/changes.json table)
function(edit_table edit)
    string(JSON length LENGTH "${edit}" at)
    math(EXPR last "${length} - 1")
    set(path "")
    foreach(i RANGE ${last})
        string(JSON step GET "${edit}" at ${i})
        list(APPEND path ${step})
    endforeach()
    string(JSON remove ERROR_VARIABLE no_remove GET "${edit}" remove)
    if(no_remove)
        string(JSON value GET "${edit}" set)
        string(JSON type TYPE "${edit}" set)
        if(type STREQUAL "STRING")
            set(value "\"${value}\"")
        endif()
        string(JSON edited SET "${table}" ${path} "${value}")
    else()
        string(JSON edited REMOVE "${table}" ${path})
    endif()
    set(table "${edited}" PARENT_SCOPE)
endfunction()
each(table edit_table)
file(WRITE ${dir}/changes.json "${table}")
set(runner_args -DREADME=${dir}/try-it.md -DTABLE=${dir}/changes.json)

# A copy of src/ with the case's edits, for the runner to read instead.
string(JSON sources_type ERROR_VARIABLE no_sources TYPE "${case}" sources)
if(NOT no_sources)
    file(COPY ${SOURCE_DIR}/src DESTINATION ${dir})
    function(edit_sources edit)
        string(JSON touch ERROR_VARIABLE no_touch GET "${edit}" touch)
        if(NOT no_touch)
            file(TOUCH ${dir}/src/${touch})
            return()
        endif()
        string(JSON file GET "${edit}" in)
        string(JSON find GET "${edit}" replace)
        string(JSON by GET "${edit}" by)
        file(READ ${dir}/src/${file} text)
        string(REPLACE "${find}" "${by}" edited "${text}")
        if(edited STREQUAL text)
            set(problem "src/${file} has no '${find}' for case ${CASE} to replace")
            if(NOT MODE STREQUAL "prepare")
                message(FATAL_ERROR "${problem}")
            endif()
            set(unreplaced "${problem}" PARENT_SCOPE)
            return()
        endif()
        file(WRITE ${dir}/src/${file} "${edited}")
    endfunction()
    set(unreplaced "")
    each(sources edit_sources)
    if(NOT unreplaced STREQUAL "")
        # src/ holds a learner's change: the build makes no copies of the group
        # and says no failure, for the case's test says why.
        message("case ${CASE}: made no copies, for ${unreplaced}")
        return()
    endif()
    list(APPEND runner_args -DSOURCES=${dir}/src)
    # As a change of the lesson's own code would, with its start.json.
    member(start "" start)
    if(start STREQUAL "sources")
        include(${LESSON_DIR}/start.cmake)
        write_start(${dir}/start.json ${dir}/src)
        list(APPEND runner_args -DSTART=${dir}/start.json)
    endif()
endif()

# The compiler of the case: a script in the compiler's place, for a whole
# case, or one that it runs under, in the group's folder, which the build's
# making of the group's copies writes.
set(script ${dir}/cxx)
if(NOT whole)
    set(script ${group_dir}/cxx)
endif()
if(compiler_kind STREQUAL "hangs")
    file(WRITE ${script} "#!/bin/sh\nwhile :; do sleep 1; done\n")
elseif(compiler_kind STREQUAL "escapes")
    # It hangs too, and first leaves a loop of its own that is no longer its
    # child, and so outlives a stop of the configure that ran it.
    file(WRITE ${script} "#!/bin/sh\n(sh -c 'while :; do sleep 1; done' \"$0\" &)\n"
                         "while :; do sleep 1; done\n")
elseif(NOT compiler_kind STREQUAL "")
    set(lines "")
    function(add_line line)
        string(APPEND lines "${line}\n")
        set(lines "${lines}" PARENT_SCOPE)
    endfunction()
    each(compiler add_line)
    file(WRITE ${script} "#!/bin/sh\ncat <<'LINES'\n${lines}LINES\nexec \"$@\"\n")
endif()
if(NOT compiler_kind STREQUAL "")
    file(CHMOD ${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()

# The group's settings: those of the cases' copies, with the names of the
# group's; or for a whole case, the build's, with a tree of its own and what
# its configure reads too. A case's own settings reach the runner alone, in a
# file that the runner's command line names, so that the copies' tree,
# configured once, is not configured again for each case.
if(whole)
    set(settings "include([==[${build_settings}]==])\nset(WORK_DIR [==[${dir}/copies]==])\n")
else()
    set(settings "include([==[${RUNNER_SETTINGS}]==])\nset(COPY_PREFIX [==[${group}-]==])\n")
    if(MODE STREQUAL "prepare" AND DEFINED AS_CASE)
        # Made by the harness, not by the build: in a folder of its own.
        string(APPEND settings "set(WORK_DIR [==[${dir}/copies]==])\n")
    endif()
endif()
if(NOT compiler_kind MATCHES "^(|hangs|escapes)$")
    string(APPEND settings "set(LAUNCHER [==[${script}]==])\n")
endif()
json_each(copy OBJECT "${case}" copy)
foreach(name IN LISTS copy)
    string(REPLACE "{case}" "${dir}" value "${copy_${name}}")
    string(REPLACE "{compiler}" "${script}" value "${value}")
    string(APPEND settings "set(${name} [==[${value}]==])\n")
endforeach()
string(APPEND settings "if(DEFINED CASE_SETTINGS)\n    include(\${CASE_SETTINGS})\nendif()\n")
set(group_settings ${dir}/settings.cmake)
set(old "")
if(EXISTS ${group_settings})
    file(READ ${group_settings} old)
endif()
if(NOT old STREQUAL settings)
    file(WRITE ${group_settings} "${settings}")
endif()
json_each(own OBJECT "${case}" settings)
set(own_settings "")
foreach(name IN LISTS own)
    string(REPLACE "{case}" "${dir}" value "${own_${name}}")
    if(name STREQUAL "NEWLINE" AND value STREQUAL "{other}")
        # The line end that the build's programs do not write.
        if(NEWLINE STREQUAL "LF")
            set(value CRLF)
        else()
            set(value LF)
        endif()
    elseif(name STREQUAL "OBJECTS")
        # "elsewhere": the build's objects, under a folder that does not
        # exist; otherwise a regular expression of those to leave out.
        if(value STREQUAL "elsewhere")
            list(TRANSFORM OBJECTS PREPEND ${dir}/nowhere OUTPUT_VARIABLE value)
        else()
            set(pattern "${value}")
            set(value ${OBJECTS})
            list(FILTER value EXCLUDE REGEX "${pattern}")
        endif()
    endif()
    string(APPEND own_settings "set(${name} [==[${value}]==])\n")
endforeach()
string(APPEND own_settings "set(RUN_DIR [==[${dir}/runs]==])\n")
# The group's copies as the build left them, in a folder of the case's own,
# with the file stale of each touched after the build compiled it, or each
# log of the copies' build as old as src/<old_logs>, which the build's object
# of that source is newer than (file(COPY) and a rename keep a file's time).
member(stale "" stale)
member(old_logs "" old_logs)
if((NOT stale STREQUAL "" OR NOT old_logs STREQUAL "") AND NOT MODE STREQUAL "prepare")
    file(GLOB made ${CASES_DIR}/copies/${group}-*)
    file(COPY ${made} ${CASES_DIR}/copies/copies.cmake DESTINATION ${dir}/copies)
    if(NOT stale STREQUAL "")
        file(GLOB touched ${dir}/copies/*/*/${stale})
        file(TOUCH ${touched})
    endif()
    if(NOT old_logs STREQUAL "")
        file(GLOB logs ${dir}/copies/*/*/logs/*.log)
        foreach(log IN LISTS logs)
            get_filename_component(logs_dir ${log} DIRECTORY)
            file(REMOVE ${log})
            file(COPY ${SOURCE_DIR}/src/${old_logs} DESTINATION ${logs_dir})
            file(RENAME ${logs_dir}/${old_logs} ${log})
        endforeach()
    endif()
    string(APPEND own_settings "set(WORK_DIR [==[${dir}/copies]==])\n")
endif()
file(WRITE ${dir}/own-settings.cmake "${own_settings}")
list(APPEND runner_args -DCASE_SETTINGS=${dir}/own-settings.cmake)
set(defines "")
function(add_define definition)
    set(defines ${defines} -D${definition} PARENT_SCOPE)
endfunction()
each(define add_define)
list(APPEND runner_args ${defines})

# Runs the runner in MODE, and sets status and log to what it gave; for a
# whole case, makes the copies, builds them, then checks them.
function(run_runner)
    set(runner ${CMAKE_COMMAND} -DSETTINGS=${group_settings} -DCHANGE=${change} ${runner_args})
    if(whole)
        execute_process(COMMAND ${runner} -DMODE=prepare -P ${LESSON_DIR}/run-change.cmake
                        OUTPUT_VARIABLE made ERROR_VARIABLE made)
        execute_process(COMMAND ${CMAKE_COMMAND} -DSETTINGS=${group_settings} -DMODE=build
                                ${defines} -P ${LESSON_DIR}/build-copies.cmake
                        OUTPUT_VARIABLE built ERROR_VARIABLE built)
    endif()
    execute_process(COMMAND ${runner} -DMODE=${MODE} -P ${LESSON_DIR}/run-change.cmake
                    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    set(status "${result}" PARENT_SCOPE)
    set(log "${made}${built}${output}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "prepare")
    run_runner()
    message("${log}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "case ${CASE}: the group's copies were not made")
    endif()
    return()
endif()

if(NOT again STREQUAL "")
    run_runner()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "case ${CASE}: the first run, before the settings change, failed:\n"
                            "${log}")
    endif()
    file(APPEND ${group_settings} "${again}\n")
endif()

run_runner()
message("${log}")
if(whole)
    # Its tree goes, so that the build holds no more trees than its own.
    file(REMOVE_RECURSE ${dir}/copies)
endif()

# A compiler that never returned is stopped with the configure that ran it;
# one that is not is stopped here, after it is named.
if(compiler_kind MATCHES "^(hangs|escapes)$")
    execute_process(COMMAND pgrep -f ${script} RESULT_VARIABLE running OUTPUT_QUIET ERROR_QUIET)
    if(running EQUAL 0)
        execute_process(COMMAND pkill -f ${script})
        message(FATAL_ERROR "case ${CASE}: the compiler that never returns was left running")
    endif()
endif()
judge(runner "${status}" "${log}")
