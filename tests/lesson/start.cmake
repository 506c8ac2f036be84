# Records src/ as the lesson starts: writes start.json, the SHA-256 of each
# file's text, with LF line ends however the file ends its lines (file(READ)
# drops CR), from src/ as it stands. Run it after a change to the program
# itself, which the lesson then starts from:
#
#   cmake -P tests/lesson/start.cmake
#
# Until then, every lesson test takes that change for a learner's.
cmake_minimum_required(VERSION 3.16...3.25)

set(src ${CMAKE_CURRENT_LIST_DIR}/../../src)
file(GLOB files RELATIVE ${src} ${src}/*)
list(SORT files)
set(json "{")
set(separator "\n")
foreach(file IN LISTS files)
    file(READ ${src}/${file} text)
    string(SHA256 hash "${text}")
    string(APPEND json "${separator}  \"${file}\": \"${hash}\"")
    set(separator ",\n")
endforeach()
file(WRITE ${CMAKE_CURRENT_LIST_DIR}/start.json "${json}\n}\n")
message("wrote ${CMAKE_CURRENT_LIST_DIR}/start.json")
