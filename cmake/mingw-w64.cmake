# Cross-builds the Windows programs with Debian's MinGW-w64 (POSIX threads
# flavour, which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DUMPER_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DUMPER_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DUMPER_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${DUMPER_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${DUMPER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The programs run on a machine without the compiler's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
