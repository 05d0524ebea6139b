# Edit binding of records, the record dialog registry, the generic record
# dialog and the creators of records owned across libraries.
list(APPEND DB_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EditBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OwnedRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcDBObjectEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfDBObject.cpp)
list(APPEND DB_EXTRA_LIBS orvano_controls Qt6::Widgets)
if(TARGET orvano_db)
  set_target_properties(orvano_db PROPERTIES AUTOMOC ON)
endif()
