# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's mingw-w64. The posix
# flavour of the compilers: the game and Qt use std::thread and friends,
# which the win32 flavour of GCC 12 lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RUPINA_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RUPINA_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RUPINA_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${RUPINA_MINGW}-windres)
set(CMAKE_AR ${RUPINA_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${RUPINA_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${RUPINA_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine in the tests, which finds a program's
# DLLs beside it or nowhere: the compiler's own runtime goes into each program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# A test program is run through Wine.
find_program(RUPINA_WINE NAMES wine64 wine)
if(RUPINA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RUPINA_WINE})
endif()
