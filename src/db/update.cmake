# Schema update module, its notice and the change-log reader.
list(APPEND DB_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChangeLogReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTransaction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eddmUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eddmUpdateLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eddmUpdateTexte.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfmDBAkt.cpp)
list(APPEND DB_EXTRA_LIBS orvano_sqlupdate orvano_controls Qt6::Widgets)
