# Training evaluation: layout and HL7 result; on a database with stored
# trainings.
list(APPEND REHAB_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RTAuswHL7Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../records/PatientFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RTAuswertungDbTest.cpp)
