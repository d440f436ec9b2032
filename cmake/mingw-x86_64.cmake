# Cross-builds the programs and test suites for 64-bit Windows with
# MinGW-w64. The programs shipped are the 32-bit ones (mingw-i686.cmake); this
# build exists so the same sources and suites run under 64-bit Wine on a
# machine that cannot run 32-bit programs. The posix-threads compiler is used
# because GoogleTest needs std::thread and std::mutex.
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

# As the 32-bit programs: the C and C++ runtimes and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and GoogleTest's discovery) run under 64-bit Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh;64")

# Floating point in SSE registers as on the 32-bit build (the x86-64 default,
# spelled out). The 64-bit Windows ABI already keeps the stack aligned to 16
# bytes, so nothing is realigned.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")

# At -O2 GCC 12 reports false -Wrestrict, -Warray-bounds and
# -Wstringop-overflow inside std::string and std::vector (GCC bugs 105651,
# 107138, 106199); they say nothing about our code.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow")
