# Warnings, ccache, sanitizers and fuzzing flags shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# lld links the big sanitizer programs in under half the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ORVO_HAVE_LLD)
if(ORVO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra)

if(ORVO_SANITIZE OR ORVO_FUZZ)
  # These builds only run tests and fuzz targets: -O1 is what the sanitizers are tuned for, and
  # line tables are all their reports need. Together they halve the compile time of -O2 -g.
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()

if(ORVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ORVO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVO_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  # Instrument the code under test; the fuzz targets add the libFuzzer main themselves.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
