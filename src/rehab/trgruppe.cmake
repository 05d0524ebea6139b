# Training groups: the place model, the group record and its editor.
list(APPEND REHAB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PlatzForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlatzZiehen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RehaRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrPlatzBelegung.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcTrGruppe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfmTrGruppe.cpp)
