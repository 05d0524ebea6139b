# Evaluation parameters: record, dialog and frame; on a database.
list(APPEND REHAB_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/RTAuswParTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RTAuswParDbTest.cpp)
