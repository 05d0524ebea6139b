# Heart-rate variability: calculator, result classes, stream and spectrum.
list(APPEND ANALYSIS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HRVCalculator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVFourier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVNNArray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVNNArrayList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVPoincare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVPoincareList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVPowerSpektrum.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVSpectrum.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVStreamIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HRVTimeDomain.cpp)
list(APPEND ANALYSIS_LIBS orvano_ui)
