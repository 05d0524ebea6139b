# ECG beat detection and classification (TEKGAnalyse).
list(APPEND ANALYSIS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EKGAnal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QRSFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QRSDet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BeatDetectAndClassify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalyzeBeat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NoiseCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BeatTemplates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Classify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RhythmChk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DomMonitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PostClassify.cpp)
list(APPEND ANALYSIS_LIBS orvano_rtl)
