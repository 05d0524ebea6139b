# Archived examination: the document with its recording data and findings.
list(APPEND RECORDS_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/edcArchivParAufn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcArchivParAusw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcArchivUntersuchung.cpp)
