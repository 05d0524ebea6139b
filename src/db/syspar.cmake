# System parameters, text modules and training zones.
list(APPEND DB_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/edcSysPar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SysParOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dmPatTexte.cpp)
list(APPEND DB_EXTRA_LIBS orvano_ib orvano_ui)
