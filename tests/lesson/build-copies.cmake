# Builds the changed copies that `lesson-check prepare` made, in one tree of
# their own, the project copies/CMakeLists.txt: configured once, then built as
# a whole, so that the build tool redoes only what changed. It fails nothing:
# it records in copies-state what it ran last and how that ended, and in
# copies.log what it wrote, and the tests that read the copies say what went
# wrong.
#
#   SETTINGS       the copies' settings, which tests/CMakeLists.txt writes
#   MODE           afresh, with Visual Studio's generator: builds again from
#                  their sources the copies whose tests read what the compiler
#                  says, as the tests' first step; own: builds the copies of
#                  src/ as it stands, as the tests' first step, for the build
#                  stops before the copies where src/ does not compile; build,
#                  by default: configures the tree where it is not configured,
#                  and builds every copy, as the project's build does
#   BUILD_TIMEOUT  seconds that one configure or build may take (fractions
#                  too): by default 600 with Visual Studio's generator, whose
#                  configure runs MSBuild twice, and 240 with the others
cmake_minimum_required(VERSION 3.22...3.25)

include(${SETTINGS})
if(NOT DEFINED MODE)
    set(MODE build)
endif()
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
# The compilers' words, which the lesson quotes, in English.
set(ENV{LC_ALL} C)

# Runs the command ARGN, which is stage, and records how it ended and what it
# wrote; sets status to its result, which says "timeout" where it was stopped.
function(run_stage stage)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE log ERROR_VARIABLE log
                    RESULT_VARIABLE result TIMEOUT ${BUILD_TIMEOUT})
    file(WRITE ${WORK_DIR}/copies.log "${log}")
    file(WRITE ${WORK_DIR}/copies-state "stage=${stage}\nresult=${result}\ntimeout=${BUILD_TIMEOUT}\n")
    set(status "${result}" PARENT_SCOPE)
endfunction()

# The copies, and for each its folder, target and whether it is built afresh.
# Those of the lesson's experiments (a kind of their own) have no logs.
file(GLOB copies ${WORK_DIR}/*/*/copy.cmake)
set(targets "")
set(afresh_targets "")
set(own_targets "")
set(relinked_targets "")
set(unlogged "")
foreach(copy IN LISTS copies)
    set(afresh FALSE)
    set(own FALSE)
    set(kind "")
    set(sources "")
    set(objects "")
    include(${copy})
    get_filename_component(dir ${copy} DIRECTORY)
    set(dir_of_${target} ${dir})
    list(APPEND targets ${target})
    if(own)
        list(APPEND own_targets ${target})
    elseif(afresh)
        list(APPEND afresh_targets ${target})
    endif()
    foreach(source IN LISTS sources)
        get_filename_component(file ${source} NAME)
        if(NOT EXISTS ${dir}/logs/${file}.log)
            list(APPEND unlogged ${dir}/${source})
        endif()
    endforeach()
    # The build's objects that the copy links, copied where their bytes
    # changed: an object that a touch of its source made anew, the same,
    # relinks no copy. A copy whose objects changed is linked again by a
    # build of the copies of src/ as it stands too, which runs where the
    # build stopped before the copies: an undo can change them.
    set(changed FALSE)
    foreach(object IN LISTS objects)
        get_filename_component(file ${object} NAME)
        if(EXISTS ${object})
            set(copied ${dir}/objects/${file})
            # Compared only where a build of the copies of src/ as it stands
            # is to link this copy again: a build of every copy links what
            # changed by itself.
            if(MODE STREQUAL "own" AND NOT own AND NOT changed)
                if(EXISTS ${copied})
                    file(SHA256 ${object} built)
                    file(SHA256 ${copied} held)
                endif()
                if(NOT EXISTS ${copied} OR NOT built STREQUAL held)
                    set(changed TRUE)
                endif()
            endif()
            file(MAKE_DIRECTORY ${dir}/objects)
            file(COPY_FILE ${object} ${copied} ONLY_IF_DIFFERENT)
        endif()
    endforeach()
    if(changed)
        list(APPEND relinked_targets ${target})
    endif()
endforeach()

if(MODE STREQUAL "own" AND NOT own_targets)
    message("src/ is as the lesson starts: there is no copy of it to build")
    return()
endif()

set(command ${CMAKE_COMMAND} --build ${tree})
if(NOT CONFIG STREQUAL "")
    list(APPEND command --config ${CONFIG})
endif()
if(visual_studio)
    # No launcher keeps each copy's words apart (see copies/CMakeLists.txt), so
    # each target is built on its own, and its build.log is what it wrote.
    set(which ${targets})
    if(MODE STREQUAL "afresh" OR MODE STREQUAL "own")
        set(which ${${MODE}_targets})
        if(MODE STREQUAL "own")
            list(APPEND which ${relinked_targets})
        endif()
        foreach(target IN LISTS which)
            # A source newer than its object is compiled again; a program that
            # is gone is there again only where it is linked again.
            file(GLOB sources ${dir_of_${target}}/src/*.cpp)
            file(TOUCH ${sources})
            file(REMOVE ${dir_of_${target}}/bin/date-demo.exe)
        endforeach()
    endif()
    if(NOT EXISTS ${tree}/configured AND MODE STREQUAL "afresh")
        message("the changed copies are not configured: their tests say why")
        return()
    endif()
else()
    # The jobs that the build which runs this was given, where it says:
    # CMAKE_BUILD_PARALLEL_LEVEL, which cmake --build takes by itself, or
    # make's -j; otherwise one for each core. make keeps its job server from
    # commands that are not its own, so the jobs are not shared with it.
    if(NOT DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
        if("$ENV{MAKEFLAGS}" MATCHES "(^| )-j([0-9]+)")
            set(jobs ${CMAKE_MATCH_2})
        else()
            cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
        endif()
        list(APPEND command --parallel ${jobs})
    endif()
    unset(ENV{MAKEFLAGS})
    if(CONFIGURE_OPTIONS MATCHES "(^|;)Ninja")
        list(APPEND command -- -k 0)
    else()
        list(APPEND command -- -k)
    endif()
    # A source whose compiler's words are lost, with an object that is
    # current, is compiled again for them.
    if(unlogged)
        file(TOUCH ${unlogged})
    endif()
    if(MODE STREQUAL "own")
        list(INSERT command 3 --target ${own_targets} ${relinked_targets})
    endif()
endif()

# A tree is configured once its configure has ended well: one stopped after it
# wrote its cache, as by Ctrl+C, has no build system to build with.
if(NOT EXISTS ${tree}/configured)
    message("configuring the changed copies in ${tree}, which is done once, and may take "
            "${BUILD_TIMEOUT} s")
    run_stage(configure ${CMAKE_COMMAND} -S ${LESSON_DIR}/copies -B ${tree} ${CONFIGURE_OPTIONS}
              -DSETTINGS=${SETTINGS} -DCOPIES_DIR=${WORK_DIR})
    if(NOT status EQUAL 0)
        file(REMOVE_RECURSE ${tree})
        return()
    endif()
    file(WRITE ${tree}/configured "")
endif()
# A tree configured before the copies of src/ as it stands were made, or
# configured again since without them, has no targets of them, which a build
# of them alone does not glob for: it is configured again first, as a build of
# every copy would do by itself. Each configure writes the targets it made;
# one of an older copies/CMakeLists.txt may not have, so that is configured
# again too.
if(MODE STREQUAL "own")
    set(known "")
    if(EXISTS ${tree}/own-targets)
        file(READ ${tree}/own-targets known)
    endif()
    if(NOT known STREQUAL "${own_targets}"
       OR ${LESSON_DIR}/copies/CMakeLists.txt IS_NEWER_THAN ${tree}/own-targets)
        run_stage(configure ${CMAKE_COMMAND} ${tree})
        if(NOT status EQUAL 0)
            return()
        endif()
    endif()
endif()
if(visual_studio)
    set(all_log "")
    set(all_status 0)
    foreach(target IN LISTS which)
        run_stage(${MODE} ${command} --target ${target})
        file(READ ${WORK_DIR}/copies.log log)
        file(WRITE ${dir_of_${target}}/build.log "${log}")
        string(APPEND all_log "${log}")
        if(status MATCHES "timeout")
            set(all_status "${status}")
        endif()
    endforeach()
    file(WRITE ${WORK_DIR}/copies.log "${all_log}")
    file(WRITE ${WORK_DIR}/copies-state
         "stage=${MODE}\nresult=${all_status}\ntimeout=${BUILD_TIMEOUT}\n")
else()
    run_stage(build ${command})
endif()
if(MODE STREQUAL "own")
    list(LENGTH own_targets count)
    set(relinked "")
    if(relinked_targets)
        list(LENGTH relinked_targets linked)
        set(relinked ", and ${linked} changed copies linked again with the build's objects anew")
    endif()
    message("the copies of src/ as it stands are built: ${count}${relinked}, each as its test "
            "shows")
else()
    list(LENGTH targets count)
    message("the changed copies are built: ${count}, each as its test shows")
endif()
