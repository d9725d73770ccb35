# Writes the CTest file of one GoogleTest program: its cases, grouped by suite into chunks of at
# most CHUNK cases, each chunk one CTest test that runs those cases in one process. A process per
# case paid the start of the sanitizer runtime and of Qt for every case, a good share of the
# suite's time on a small machine; chunks keep enough tests to run in parallel.
#
# Run by the program's POST_BUILD step with -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D CHUNK=...
# -D TEST_ENVIRONMENT=... -D TEST_TIMEOUT=...

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
    "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}")
endif()

# One line per suite ("Suite.", maybe with a type comment), then its cases indented by two spaces
# (maybe with a parameter comment).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ ]*#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite})
  elseif(line MATCHES "^  ([^ ]+)$")
    list(APPEND cases_${suite} "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  list(LENGTH cases_${suite} count)
  math(EXPR chunks "(${count} + ${CHUNK} - 1) / ${CHUNK}")
  foreach(chunk RANGE 1 ${chunks})
    math(EXPR first "(${chunk} - 1) * ${CHUNK}")
    list(SUBLIST cases_${suite} ${first} ${CHUNK} members)
    list(JOIN members ":" filter)
    if(chunks EQUAL 1)
      set(test "${suite}")
    else()
      set(test "${suite}#${chunk}")
    endif()
    string(APPEND script
      "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]"
      " TIMEOUT ${TEST_TIMEOUT})\n")
  endforeach()
endforeach()

file(WRITE "${CTEST_FILE}" "${script}")
