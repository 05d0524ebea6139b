# Helpers shared by every folder's CMakeLists.txt.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/TestFonts.cmake)

# Precompiled headers (ORVANO_PCH, on by default). Two carrier targets
# compile cmake/pch once each, one for libraries and one for test programs;
# the other targets reuse theirs.
option(ORVANO_PCH "Precompile the common headers" ON)
function(orvano_pch_carrier carrier)
  if(TARGET ${carrier})
    return()
  endif()
  set(pch ${PROJECT_SOURCE_DIR}/cmake/pch)
  if(carrier STREQUAL orvano_pch_lib)
    add_library(${carrier} OBJECT ${pch}/PchCarrier.cpp)
    target_link_libraries(${carrier} PRIVATE Qt6::Widgets Qt6::PrintSupport)
    target_precompile_headers(${carrier} PRIVATE ${pch}/OrvanoPch.h)
  else()
    add_executable(${carrier} EXCLUDE_FROM_ALL ${pch}/PchCarrierMain.cpp)
    target_link_libraries(${carrier} PRIVATE Qt6::Widgets Qt6::PrintSupport GTest::gtest GTest::gmock)
    target_precompile_headers(${carrier} PRIVATE ${pch}/OrvanoTestPch.h)
  endif()
endfunction()

# A header compiled for Qt's widget targets is only valid for targets built
# with the same flags, so only targets that link the widgets (directly or
# through one of our libraries) reuse it; ORVANO_WIDGETS marks them.
function(orvano_precompile target carrier)
  set(widgets FALSE)
  foreach(lib IN LISTS ARGN)
    if(lib STREQUAL "Qt6::Widgets")
      set(widgets TRUE)
    elseif(TARGET ${lib})
      get_target_property(w ${lib} ORVANO_WIDGETS)
      if(w)
        set(widgets TRUE)
      endif()
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY ORVANO_WIDGETS ${widgets})
  if(ORVANO_PCH AND widgets)
    orvano_pch_carrier(${carrier})
    target_precompile_headers(${target} REUSE_FROM ${carrier})
  endif()
endfunction()

# orvano_library(NAME sources... [LIBS deps...])
# Defines the library target orvano_NAME (also Orvano::orvano_NAME, the name
# the installed package exports) and installs it. Includes are relative to
# src/, installed under include/orvano.
function(orvano_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(orvano_${name} STATIC ${ARG_SOURCES})
  add_library(Orvano::orvano_${name} ALIAS orvano_${name})
  target_include_directories(orvano_${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/orvano>)
  target_compile_features(orvano_${name} PUBLIC cxx_std_20)
  target_link_libraries(orvano_${name} PUBLIC ${ARG_LIBS})
  orvano_precompile(orvano_${name} orvano_pch_lib ${ARG_LIBS})
  install(TARGETS orvano_${name} EXPORT OrvanoTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# orvano_test_environment(TARGET): the program sets up the environment of
# the test binaries at start-up (tests/TestEnvironment.cpp).
function(orvano_test_environment target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
  orvano_font_config("${ORVANO_TEST_FONT}" fonts)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp TARGET_DIRECTORY ${target}
    PROPERTIES COMPILE_DEFINITIONS
      "ORVANO_TEST_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\";ORVANO_TEST_BINARY_DIR=\"${PROJECT_BINARY_DIR}\";ORVANO_TEST_FIREBIRD_ROOT=\"${ORVANO_FIREBIRD_ROOT}\";ORVANO_TEST_FONTCONFIG=\"${fonts}\"")
endfunction()

# orvano_test(NAME SOURCES files... LIBS deps... [TIMEOUT seconds])
# One GoogleTest binary per folder, registered with CTest.
function(orvano_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  orvano_precompile(test_${name} orvano_pch_test ${ARG_LIBS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Every test binary sets its own environment at start-up, so it runs the
  # same under CTest and by hand.
  orvano_test_environment(test_${name})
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
