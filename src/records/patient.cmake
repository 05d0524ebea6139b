# The patient record with its storage, and its anamnesis record with the
# blob records, the dialog state and the text summaries.
list(APPEND RECORDS_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/PatADatBlobs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatADatFelder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatADatTexte.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatientDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcPatADat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcPatADatEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcPatient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcPatientEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcPatientStorage.cpp)
# The data module's patient in the destination database.
list(APPEND RECORDS_EXTRA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/eddmPatientDest.cpp)
