# Cross-compiling the core for 64-bit Windows with Debian's mingw-w64 (POSIX threads
# variant, for std::thread and friends). Programs are linked statically, so that they
# run on a bare Windows (or under Wine) with no compiler DLLs beside them.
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

# Optimised as the Linux build is (-O2): at -O3 this compiler gives false alarms of
# overlapping copies (-Wrestrict) inside its own string code. (Cache entries, which
# the compiler's defaults do not replace.)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of the Release build")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of the Release build")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the test programs under Wine.
find_program(ZANTRO_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(ZANTRO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZANTRO_WINE})
endif()
