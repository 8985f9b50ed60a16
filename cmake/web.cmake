# Settings of the browser build: Debian's emscripten (3.1.6: clang 14 with libc++ 13) and the
# static libraries that tools/web/build.sh makes from Debian's sources.

# libc++ 13 keeps the coroutine library under std::experimental; a small header of ours maps
# it into std, and clang's note that this is deprecated is no error here.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# The window's GoogleTest programs, benchmarks, content tools and the record server are desktop
# programs; the browser build makes the page and the node build of petek-sim, with the
# golden scenarios.
set(PETEK_UNIT_TESTS OFF CACHE BOOL "" FORCE)
set(PETEK_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(PETEK_BUILD_TOOLS OFF CACHE BOOL "" FORCE)
set(PETEK_BUILD_SERVER OFF CACHE BOOL "" FORCE)
set(PETEK_FUZZ OFF CACHE BOOL "" FORCE)
