# The lesson's starting code: src/ as the lesson starts, the SHA-256 of each
# file's text in start.json. The lesson tests compare src/ with it, to tell a
# change of the learner's from the code as it comes.
#
# Run as a script, `cmake -P tests/lesson/start.cmake` writes start.json from
# src/ as it stands, for a change to the program itself, which the lesson
# then starts from. Included, it gives text_hashes, not_as_it_starts and
# write_start.

# Sets <prefix>_<file> to the SHA-256 of the text of each file of folder dir,
# with LF line ends however the file ends its lines (file(READ) drops CR), and
# prefix to the files' names.
function(text_hashes prefix dir)
    file(GLOB files RELATIVE ${dir} ${dir}/*)
    list(SORT files)
    foreach(file IN LISTS files)
        file(READ ${dir}/${file} text)
        string(SHA256 hash "${text}")
        set(${prefix}_${file} ${hash} PARENT_SCOPE)
    endforeach()
    set(${prefix} "${files}" PARENT_SCOPE)
endfunction()

# Sets out to the files of folder dir that are not as start, the text of a
# start.json, has them: changed, added or gone, as src/<file>.
function(not_as_it_starts out dir start)
    text_hashes(hash ${dir})
    set(differ "")
    foreach(file IN LISTS hash)
        string(JSON started ERROR_VARIABLE added GET "${start}" ${file})
        if(added OR NOT started STREQUAL "${hash_${file}}")
            list(APPEND differ src/${file})
        endif()
    endforeach()
    string(JSON count LENGTH "${start}")
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON file MEMBER "${start}" ${i})
        if(NOT file IN_LIST hash)
            list(APPEND differ src/${file})
        endif()
    endforeach()
    set(${out} "${differ}" PARENT_SCOPE)
endfunction()

# Writes to path the start.json of the files of folder dir.
function(write_start path dir)
    text_hashes(hash ${dir})
    set(json "{")
    set(separator "\n")
    foreach(file IN LISTS hash)
        string(APPEND json "${separator}  \"${file}\": \"${hash_${file}}\"")
        set(separator ",\n")
    endforeach()
    file(WRITE ${path} "${json}\n}\n")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    write_start(${CMAKE_CURRENT_LIST_DIR}/start.json ${CMAKE_CURRENT_LIST_DIR}/../../src)
    message("wrote ${CMAKE_CURRENT_LIST_DIR}/start.json")
endif()
