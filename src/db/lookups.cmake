# Look-ups of the patient data module.
list(APPEND DB_EXTRA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/eddmPatientLookups.cpp)
