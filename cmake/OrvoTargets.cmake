# Helpers that keep the per-folder CMake files short.

# orvo_add_library(NAME DIRS ... [EXCLUDE regex] LIBS ... PCH ...): a static library of every
# source below the given folders, so that a new file needs no CMake change.
function(orvo_add_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;LIBS;PCH" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    # A folder without sources yet (dialogs/) still makes a library, so that the targets that
    # link it need no condition.
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${empty}" "// No sources yet.\n")
    list(APPEND sources "${empty}")
  endif()
  add_library(${name} STATIC ${sources})
  orvo_moc_where_needed(${name} ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# orvo_add_program(NAME SOURCES ... LIBS ...): one of the programs. All of them share one folder
# of the build, ORVO_PROGRAM_DIR, as they share one once installed: each looks for the others
# beside itself.
function(orvo_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ORVO_PROGRAM_DIR}")
  install(TARGETS ${name} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endfunction()

# orvo_moc_where_needed(TARGET SOURCES ...): runs moc on the target (AUTOMOC) when one of its
# sources declares Q_OBJECT, Q_GADGET or Q_NAMESPACE. Automatic moc scans every source at every
# build, so targets without such classes go without it. The sources are read when CMake runs:
# a new file is seen at the next build, the first Q_OBJECT added to an existing file only once
# CMake runs again.
function(orvo_moc_where_needed target)
  foreach(source IN LISTS ARGN)
    file(STRINGS "${source}" declared REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
    if(declared)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()

# orvo_add_fuzz_target(NAME SOURCE LIBS ...): a libFuzzer target, run by ctest for a short, bounded time.
function(orvo_add_fuzz_target name source)
  if(NOT ORVO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  orvo_moc_where_needed(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus "${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus")
  file(MAKE_DIRECTORY "${corpus}")
  set(seconds $ENV{ORVO_FUZZ_SECONDS})
  if(NOT seconds)
    set(seconds 30)
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048 "${corpus}")
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
