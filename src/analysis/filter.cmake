# Signal filter component and its tap sets (needs the settings store).
if(TARGET orvano_sys)
  set(filter_sources
    ${CMAKE_CURRENT_LIST_DIR}/SignalFilter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignalFilterTaps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignalFilterBaselineTaps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SignalFilterBandStopTaps.cpp)
  # Single-precision rounding must not change with the compiler's choice of
  # fused multiply-adds.
  set_source_files_properties(${filter_sources} PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
  list(APPEND ANALYSIS_SOURCES ${filter_sources})
  list(APPEND ANALYSIS_LIBS orvano_rtl orvano_sys)
endif()
