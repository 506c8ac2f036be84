# Reads the lesson, for the lesson tests, the runner and the lesson's
# experiments: the chapters that the README links in its lesson/ folder, in
# the order in which it links them. A file that links no chapters, as the
# small lessons of the checks' own cases, is a lesson of its own. And writes
# what they make of it, where it changes.

# Sets out to the lesson's files, as full paths: the chapters that readme
# links, or readme itself where it links none.
function(lesson_files out readme)
    file(READ ${readme} text)
    # The targets of the links, in parentheses: a list item with a bracket
    # would confuse the list.
    string(REGEX MATCHALL "\\(lesson/[0-9][^)#]*\\.md\\)" links "${text}")
    get_filename_component(top ${readme} DIRECTORY)
    set(files "")
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\((.*)\\)$" "${top}/\\1" chapter "${link}")
        if(NOT chapter IN_LIST files)
            list(APPEND files ${chapter})
        endif()
    endforeach()
    if(files STREQUAL "")
        set(files ${readme})
    endif()
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Sets out to the text of the lesson that readme starts, its files one after
# the other.
function(read_lesson out readme)
    lesson_files(files ${readme})
    set(lesson "")
    foreach(file IN LISTS files)
        file(READ ${file} text)
        string(APPEND lesson "\n${text}")
    endforeach()
    set(${out} "${lesson}" PARENT_SCOPE)
endfunction()

# Writes content to the file at path, unless the file holds it already: a file
# that is written anew is compiled anew.
function(write_if_changed path content)
    if(EXISTS ${path})
        file(READ ${path} old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${path} "${content}")
endfunction()
