# Training zones: objects and list, and the zone editor on a database.
list(APPEND REHAB_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TrainingsBereichTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrainingsBereicheFormTest.cpp)
