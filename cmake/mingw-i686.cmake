# Cross-builds the 32-bit Windows programs with MinGW-w64. The posix-threads
# compiler is used because GoogleTest needs std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs must run with nothing installed beside them: the C and C++
# runtimes and winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and GoogleTest's discovery) run under 32-bit Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh;32")

# Floating point in SSE registers, rounded to the declared type at every
# step as on the native build, not held in the x87's wider registers.
# (Any processor since the Pentium 4 has SSE2.) Windows hands callbacks a
# stack aligned to 4 bytes only, so functions that need more realign it.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")

# At -O2 GCC 12 reports false -Wrestrict, -Warray-bounds and
# -Wstringop-overflow inside std::string and std::vector (GCC bugs 105651,
# 107138, 106199); they say nothing about our code.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow")
