# Training-place occupancy: the places with a fake host; the form on a database.
list(APPEND REHAB_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BelegungsPlaetzeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BelegungFormTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../records/PatientFixture.cpp)
list(REMOVE_DUPLICATES REHAB_TEST_SOURCES)
