# Training groups: the place model; record and editor on a database.
list(APPEND REHAB_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TrPlatzBelegungTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrGruppeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../records/PatientFixture.cpp)
list(REMOVE_DUPLICATES REHAB_TEST_SOURCES)
