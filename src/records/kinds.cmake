# Examination kinds: resting, stress and rhythm ECG, the imported resting
# ECG with its sample operations, spirometry and the lactate test, with the
# load profile kept by the stress and lactate tests.
list(APPEND RECORDS_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EKGResample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UntersuchungsArt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRuheEKG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRuheEKGNK.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcBelastungsEKG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcRhythmusEKG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcSpirometrie.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edclaktat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LastProfilSpalten.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcUlastprofil.cpp)
