# Database set-up: multi-file database, operating-system checks, password
# dialog.
list(APPEND DB_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DBMultifile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbmdmMulti.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OSChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PassWord.cpp)
list(APPEND DB_EXTRA_LIBS orvano_ib orvano_ui Qt6::Widgets)
