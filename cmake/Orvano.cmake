# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)

# orvano_library(NAME sources... [LIBS deps...])
# Defines the library target orvano_NAME. Includes are relative to src/.
function(orvano_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(orvano_${name} STATIC ${ARG_SOURCES})
  target_include_directories(orvano_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(orvano_${name} PUBLIC ${ARG_LIBS})
endfunction()

# orvano_test(NAME SOURCES files... LIBS deps... [TIMEOUT seconds])
# One GoogleTest binary per folder, registered with CTest.
function(orvano_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Every test binary sets its own environment at start-up (see
  # tests/TestEnvironment.cpp), so it runs the same under CTest and by hand.
  target_sources(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp TARGET_DIRECTORY test_${name}
    PROPERTIES COMPILE_DEFINITIONS
      "ORVANO_TEST_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\";ORVANO_TEST_BINARY_DIR=\"${PROJECT_BINARY_DIR}\";ORVANO_TEST_FIREBIRD_ROOT=\"${ORVANO_FIREBIRD_ROOT}\"")
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# orvano_benchmark(NAME SOURCES files... LIBS deps...)
function(orvano_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET benchmark::benchmark)
    add_executable(bench_${name} ${ARG_SOURCES})
    target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  endif()
endfunction()
