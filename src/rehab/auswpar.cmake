# Evaluation parameters: the record, its dialog and its frame.
list(APPEND REHAB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RTArten.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RTAuswParMaske.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RTAuswParVorgaben.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRTAuswPar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRTAuswParFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfmRTAuswPar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfrRTAuswPar.cpp)
