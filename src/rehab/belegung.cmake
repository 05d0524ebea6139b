# Training-place occupancy: the places with their states and the form.
list(APPEND REHAB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BelegungsPlaetze.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfmBelegung.cpp)
