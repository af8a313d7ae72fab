# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads, for std::thread
# and std::mutex). LEDCARD_WIN64_PREFIX names the folder that holds the cross-built Qt, ICU
# and GoogleTest; the test programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LEDCARD_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LEDCARD_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LEDCARD_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LEDCARD_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${LEDCARD_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${LEDCARD_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT DEFINED LEDCARD_WIN64_PREFIX AND DEFINED ENV{LEDCARD_WIN64_PREFIX})
  set(LEDCARD_WIN64_PREFIX $ENV{LEDCARD_WIN64_PREFIX})
endif()
# try_compile projects re-read this file; they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LEDCARD_WIN64_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${LEDCARD_MINGW_TRIPLET} ${LEDCARD_WIN64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The build machine's Qt 6 supplies moc, rcc and uic.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

find_program(LEDCARD_WINE NAMES wine64 wine)
if(LEDCARD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LEDCARD_WINE})
endif()
