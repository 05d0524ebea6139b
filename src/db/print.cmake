# The printed listing of a record's declarations.
list(APPEND DB_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/edcDBObjectPrint.cpp)
list(APPEND DB_EXTRA_LIBS orvano_controls)
