# Database set-up: multi-file database, configuration form and services
# line, operating-system checks, password dialog.
list(APPEND DB_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DBMultifile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbmdmMulti.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fsfmDB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OSChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PassWord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServicesFile.cpp)
list(APPEND DB_EXTRA_LIBS orvano_ib orvano_ui Qt6::Widgets)
