# Training evaluation: the record, its data blob, the choice dialog and
# the HL7 result.
list(APPEND REHAB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RTAuswDaten.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRTAuswAuswahl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRTAuswDaten.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRTAuswHL7.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRTAuswertung.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfmRTAusw.cpp)
