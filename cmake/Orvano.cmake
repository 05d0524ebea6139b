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

# orvano_test(NAME SOURCES files... LIBS deps... [ENV VAR=value...])
# One GoogleTest binary per folder, registered with CTest.
function(orvano_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  gtest_discover_tests(test_${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANO_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVANO_BINARY_DIR=${PROJECT_BINARY_DIR};FIREBIRD=${ORVANO_FIREBIRD_ROOT};${ARG_ENV}")
endfunction()

# orvano_benchmark(NAME SOURCES files... LIBS deps...)
function(orvano_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET benchmark::benchmark)
    add_executable(bench_${name} ${ARG_SOURCES})
    target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  endif()
endfunction()
