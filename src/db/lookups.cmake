# Look-ups, the xDT request and the destination check of the patient data module.
list(APPEND DB_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LookupSteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eddmPatientLookups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eddmPatientXDT.cpp)
