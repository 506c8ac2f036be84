# Builds the changed copies that run-change.cmake made (with MODE prepare), in
# one tree of their own, the project copies/CMakeLists.txt: configured once,
# then built as a whole, so that the build tool redoes only what changed. It
# fails nothing: what went wrong, run-change.cmake tells the copy's test,
# from copies.cmake, which this writes.
#
#   SETTINGS       the settings: the build's, which tests/CMakeLists.txt
#                  writes, or a case's group's
#   MODE           afresh, with Visual Studio's generator: builds again from
#                  their sources the copies whose tests read what the compiler
#                  says (that the change does not compile, a warning, or that
#                  there is none), as the tests' first step; build, by
#                  default: configures the tree where it is not configured,
#                  and builds every copy, as the project's build does
#   BUILD_TIMEOUT  seconds that one configure or build may take: by default
#                  600 with Visual Studio's generator, whose configure runs
#                  MSBuild twice, and 240 with the others
cmake_minimum_required(VERSION 3.22...3.25)

include(${SETTINGS})
include(${LESSON_DIR}/lesson.cmake)
# Visual Studio's generator runs MSBuild to configure, and runs no launcher.
set(visual_studio FALSE)
if(CONFIGURE_OPTIONS MATCHES "(^|;)Visual Studio")
    set(visual_studio TRUE)
endif()
if(NOT DEFINED BUILD_TIMEOUT)
    set(BUILD_TIMEOUT 240)
    if(visual_studio)
        set(BUILD_TIMEOUT 600)
    endif()
endif()
set(tree ${WORK_DIR}/build)
set(status_file ${WORK_DIR}/copies.cmake)
# The compilers' words, which the lesson quotes, in English.
set(ENV{LC_ALL} C)

# What run-change.cmake reads of the tree: whether it is built, and if not,
# what went wrong, in the words ARGN, and what was written, log.
function(record log)
    string(CONCAT problem ${ARGN})
    write_if_changed(${status_file}
                     "set(COPIES_PROBLEM [==[${problem}]==])\nset(COPIES_LOG [==[${log}]==])\n")
endfunction()

# Runs the command ARGN, and sets log to what it wrote and status to its
# result; one that runs longer than BUILD_TIMEOUT is stopped, and status says
# "timeout".
function(run_build)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output
                    RESULT_VARIABLE result TIMEOUT ${BUILD_TIMEOUT})
    set(log "${output}" PARENT_SCOPE)
    set(status "${result}" PARENT_SCOPE)
endfunction()

# Builds the targets ARGN, or all where none are given, going on past those
# that do not compile, and sets log and status. Visual Studio's generator has
# no launcher to keep each copy's words apart (see copies/CMakeLists.txt), so
# there each target is built on its own, and its build.log is what its build
# wrote.
function(build_copies)
    set(command ${CMAKE_COMMAND} --build ${tree})
    if(NOT CONFIG STREQUAL "")
        list(APPEND command --config ${CONFIG})
    endif()
    if(visual_studio)
        set(which ${ARGN})
        if(which STREQUAL "")
            set(which ${targets})
        endif()
        set(all_log "")
        set(all_status 0)
        foreach(target IN LISTS which)
            run_build(${command} --target ${target})
            file(WRITE ${dir_of_${target}}/build.log "${log}")
            string(APPEND all_log "${log}")
            if(status MATCHES "timeout")
                set(all_status "${status}")
            endif()
        endforeach()
        set(log "${all_log}" PARENT_SCOPE)
        set(status "${all_status}" PARENT_SCOPE)
        return()
    endif()
    # Its own jobs, one for each core: a build by make that runs this shares no
    # jobs with it, for make keeps its job server from commands that are not
    # make's own.
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    list(APPEND command --parallel ${cores})
    if(CONFIGURE_OPTIONS MATCHES "(^|;)Ninja")
        list(APPEND command -- -k 0)
    else()
        list(APPEND command -- -k)
    endif()
    unset(ENV{MAKEFLAGS})
    run_build(${command})
    set(log "${log}" PARENT_SCOPE)
    set(status "${status}" PARENT_SCOPE)
endfunction()

# The copies, and for each its folder, target and whether it is built afresh.
file(GLOB copies ${WORK_DIR}/*/*/copy.cmake)
set(targets "")
set(afresh_targets "")
set(unlogged "")
foreach(copy IN LISTS copies)
    set(afresh FALSE)
    include(${copy})
    get_filename_component(dir ${copy} DIRECTORY)
    set(dir_of_${target} ${dir})
    list(APPEND targets ${target})
    if(afresh)
        list(APPEND afresh_targets ${target})
    endif()
    foreach(source IN LISTS sources)
        get_filename_component(file ${source} NAME)
        if(NOT EXISTS ${dir}/logs/${file}.log)
            list(APPEND unlogged ${dir}/${source})
        endif()
    endforeach()
endforeach()

if(MODE STREQUAL "afresh")
    if(NOT EXISTS ${tree}/CMakeCache.txt)
        message("the changed copies are not configured: their tests say why")
        return()
    endif()
    # A source that is newer than its object is compiled again, and a program
    # that is gone can only be there again if it is linked again.
    foreach(target IN LISTS afresh_targets)
        set(dir ${dir_of_${target}})
        file(GLOB sources ${dir}/src/*.cpp)
        file(TOUCH ${sources})
        file(REMOVE ${dir}/bin/date-demo${EXECUTABLE_SUFFIX})
        file(WRITE ${dir}/build.log "")
    endforeach()
    if(afresh_targets STREQUAL "")
        message("no changed copy is built afresh")
        record("")
        return()
    endif()
    list(JOIN afresh_targets " " listed)
    message("building afresh, for their tests read what the compiler says: ${listed}")
    build_copies(${afresh_targets})
else()
    if(NOT EXISTS ${tree}/CMakeCache.txt)
        message("configuring the changed copies in ${tree}, which is done once, and may take "
                "${BUILD_TIMEOUT} s")
        run_build(${CMAKE_COMMAND} -S ${LESSON_DIR}/copies -B ${tree} ${CONFIGURE_OPTIONS}
                  -DSETTINGS=${SETTINGS} -DCOPIES_DIR=${WORK_DIR})
        if(status MATCHES "timeout")
            record("${log}" "configuring the changed copies did not finish within "
                   "${BUILD_TIMEOUT} s and was stopped")
            file(REMOVE_RECURSE ${tree})
            return()
        elseif(NOT status EQUAL 0)
            record("${log}" "the changed copies could not be configured")
            file(REMOVE_RECURSE ${tree})
            return()
        endif()
    endif()
    # A source whose compiler's words are lost, with an object that is
    # current, is compiled again for them.
    if(NOT unlogged STREQUAL "" AND NOT visual_studio)
        file(TOUCH ${unlogged})
    endif()
    build_copies()
endif()

if(status MATCHES "timeout")
    record("${log}" "building the changed copies did not finish within ${BUILD_TIMEOUT} s "
           "and was stopped")
elseif(log MATCHES "Configuring incomplete, errors occurred")
    record("${log}" "the changed copies could not be configured again")
else()
    record("")
endif()
list(LENGTH targets count)
message("the changed copies are built: ${count}, each as its test shows")
