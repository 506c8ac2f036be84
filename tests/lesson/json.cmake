# For the lesson runner and its cases, which read their tables with this.

# Sets <prefix> to the keys of the JSON <kind>, ARRAY or OBJECT, at json's
# members ARGN (an array's indices, an object's names), none if there is no
# such value there, and <prefix>_<key> to the value at each key.
function(json_each prefix kind json)
    set(keys "")
    string(JSON type ERROR_VARIABLE absent TYPE "${json}" ${ARGN})
    if(type STREQUAL kind)
        string(JSON count LENGTH "${json}" ${ARGN})
    endif()
    if(type STREQUAL kind AND count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            set(key ${i})
            if(kind STREQUAL "OBJECT")
                string(JSON key MEMBER "${json}" ${ARGN} ${i})
            endif()
            string(JSON value GET "${json}" ${ARGN} ${key})
            set(${prefix}_${key} "${value}" PARENT_SCOPE)
            list(APPEND keys ${key})
        endforeach()
    endif()
    set(${prefix} "${keys}" PARENT_SCOPE)
endfunction()
