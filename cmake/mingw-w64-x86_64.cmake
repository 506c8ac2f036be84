# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads) and
# runs what it builds under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static, so that the program needs no compiler runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian installs wine64 off PATH, and its wineserver beside it, which the
# tests use to keep one wine up for a whole run.
find_program(DATE_DEMO_WINE NAMES wine64 wine PATHS /usr/lib/wine)
find_program(DATE_DEMO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
# Debian's wine64 is a loader at a fixed address just below the ones that
# Windows reserves, and Linux starts its heap anywhere in the 1 GiB above it:
# now and then on that very page, and the program does not start ("failed to
# map the shared user data"). setarch -R starts the heap right after it.
find_program(DATE_DEMO_SETARCH setarch)
if(DATE_DEMO_WINE)
    if(DATE_DEMO_SETARCH)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${DATE_DEMO_SETARCH} -R ${DATE_DEMO_WINE})
    else()
        set(CMAKE_CROSSCOMPILING_EMULATOR ${DATE_DEMO_WINE})
    endif()
endif()
