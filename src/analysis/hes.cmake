# Interpretation library driver and its worker thread.
list(APPEND ANALYSIS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HESInterpretation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HESThread.cpp)
list(APPEND ANALYSIS_LIBS dl Threads::Threads orvano_sys)

# Stand-ins of the two interpretation libraries (libHESLTE.so, libHESSTA.so),
# built into <build>/hes for the tests; nothing is installed.
add_library(hes_stubfiles OBJECT ${CMAKE_CURRENT_LIST_DIR}/hesstub/HesStubFiles.cpp)
target_link_libraries(hes_stubfiles PUBLIC orvano_sys)
set_target_properties(hes_stubfiles PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
foreach(step LTE STA)
  add_library(hes_${step} SHARED ${CMAKE_CURRENT_LIST_DIR}/hesstub/HES${step}.cpp)
  set_target_properties(hes_${step} PROPERTIES
    OUTPUT_NAME HES${step}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/hes
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(hes_${step} PRIVATE hes_stubfiles)
  target_link_options(hes_${step} PRIVATE -Wl,--as-needed -Wl,--exclude-libs,ALL)
endforeach()
target_link_libraries(hes_LTE PRIVATE orvano_analysis)
