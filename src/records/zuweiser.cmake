# The referrer address book with its stream form, its store and its dialog.
list(APPEND RECORDS_EXTRA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/edcZuweiserAdr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcZuweiserAdrAbgleich.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edcZuweiserAdrMD.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZuweiserAblage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edfmZuweiser.cpp)
list(APPEND RECORDS_EXTRA_LIBS orvano_controls)
