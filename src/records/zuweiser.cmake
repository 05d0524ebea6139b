# The referrer address book with its stream form, and its dialog.
list(APPEND RECORDS_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/edcZuweiserAdr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcZuweiserAdrMD.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfmZuweiser.cpp)
list(APPEND RECORDS_EXTRA_LIBS orvano_controls)
