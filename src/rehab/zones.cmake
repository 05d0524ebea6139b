# Training zones: the zone objects and list, and the zone editor.
list(APPEND REHAB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/edcTrainingsBereich.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfmTrainingsBereiche.cpp)
