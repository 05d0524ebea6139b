# Patient data module, connect form, database start and attached users.
list(APPEND DB_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ConnectLogos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DBAccountSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MLRIBDatabaseStartUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListStatements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eddmPatient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eddmPatientLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcuserlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfConnect.cpp)
list(APPEND DB_EXTRA_LIBS orvano_ib Qt6::Widgets)
