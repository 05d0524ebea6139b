# Examination kinds: resting, stress and rhythm ECG, the imported resting
# ECG with its sample operations, spirometry and the lactate test.
list(APPEND RECORDS_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EKGResample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UntersuchungsArt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRuheEKG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRuheEKGNK.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcBelastungsEKG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRhythmusEKG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcSpirometrie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edclaktat.cpp)
list(APPEND RECORDS_EXTRA_LIBS orvano_training)
