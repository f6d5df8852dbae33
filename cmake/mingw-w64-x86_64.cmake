# Cross-building for 64-bit Windows with Debian's MinGW-w64, the -posix
# compilers (their C++ library has std::thread). The libraries come from the
# prefix that tools/windows-deps.sh builds (CORVANE_WIN_PREFIX), zlib from
# Debian's libz-mingw-w64-dev; everything links statically.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CORVANE_WIN_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${CORVANE_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CORVANE_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CORVANE_WIN_TRIPLE}-windres)
set(CMAKE_AR ${CORVANE_WIN_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${CORVANE_WIN_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT CORVANE_WIN_PREFIX)
  if(NOT "$ENV{CORVANE_WIN_THIRD_PARTY}" STREQUAL "")
    set(CORVANE_WIN_PREFIX $ENV{CORVANE_WIN_THIRD_PARTY}/prefix)
  elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(CORVANE_WIN_PREFIX $ENV{XDG_CACHE_HOME}/corvane/win-third-party/prefix)
  else()
    set(CORVANE_WIN_PREFIX $ENV{HOME}/.cache/corvane/win-third-party/prefix)
  endif()
endif()
# try_compile projects read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVANE_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${CORVANE_WIN_PREFIX} /usr/${CORVANE_WIN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# pkg-config reads only the prefix's .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${CORVANE_WIN_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# No DLLs of the compiler's run time beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# FindZLIB would take the import library of zlib1.dll: name the static one.
set(ZLIB_LIBRARY /usr/${CORVANE_WIN_TRIPLE}/lib/libz.a CACHE FILEPATH "zlib, static")
