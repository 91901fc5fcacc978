# Compile options for the project's own code, and helpers that turn a folder of
# sources into a library or a test program without listing every file.

add_library(mivu_options INTERFACE)
target_compile_options(mivu_options INTERFACE
  -Wall -Wextra -Werror
  # GCC 12 at -O3 reports overlaps in std::string's inlined copies that cannot
  # happen (GCC bug 105329), in a Release build only.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  # Thumbnail bytes must be the same on every machine: no fused multiply-adds.
  -ffp-contract=off)
# GCC's -Wrestrict at -O3 reports overlaps inside libstdc++'s string code that
# cannot happen (GCC bugs 105329, 105651): shown, but no reason to fail a
# packager's Release build.
target_compile_options(mivu_options INTERFACE $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-error=restrict>)
target_include_directories(mivu_options INTERFACE ${PROJECT_SOURCE_DIR})
if(MIVU_SANITIZE)
  target_compile_options(mivu_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(mivu_options INTERFACE -fsanitize=address,undefined)
endif()

# Program text is code page 932: the program's own code (every subsystem folder
# but platform/ and res/, and the tests of those folders) is compiled with
# -fexec-charset=CP932, so a string literal written in UTF-8 in the source is
# Shift-JIS bytes in the program. The platform layer and the resources convert
# explicitly and stay UTF-8. Host paths in such code (rare: tests) are written
# as hex escapes, which the compiler does not convert. Japanese literals belong
# in .cpp files, not in headers shared with UTF-8 code. Such code cannot include
# <chrono> (its micro sign has no Shift-JIS form): use win::timeGetTime.
set(MIVU_CP932_OPTIONS -fexec-charset=CP932)

# mivu_library(<name> [CP932] [DEPS <targets>...]): a static library of every .cpp
# in the calling folder (not its sub-folders).
function(mivu_library name)
  cmake_parse_arguments(ARG "CP932" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC mivu_options ${ARG_DEPS})
    if(ARG_CP932)
      target_compile_options(${name} PRIVATE ${MIVU_CP932_OPTIONS})
    endif()
  else()
    # A subsystem not built yet: headers only.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE mivu_options ${ARG_DEPS})
  endif()
endfunction()

# mivu_test(<name> [CP932] [DEPS <targets>...]): one GoogleTest program of every
# .cpp in the calling folder, its tests registered one by one with CTest.
function(mivu_test name)
  cmake_parse_arguments(ARG "CP932" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_defaults.cpp)
  target_link_libraries(${name} PRIVATE mivu_options ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(ARG_CP932)
    target_compile_options(${name} PRIVATE ${MIVU_CP932_OPTIONS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable only: a list here would be split into separate properties.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300)
endfunction()
