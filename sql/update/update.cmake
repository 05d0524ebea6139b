# The schema update's scripts (update/*.sql, built in), its step table and the
# run on a new database. Included by sql/CMakeLists.txt.
if(TARGET orvano_ib)
  file(GLOB update_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/update/*.sql
                                              ${CMAKE_CURRENT_SOURCE_DIR}/update/*.inc)
  set(update_embedded ${CMAKE_CURRENT_BINARY_DIR}/QuillstoreUpdateScripts.cpp)
  add_custom_command(OUTPUT ${update_embedded}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${update_embedded} -DSCRIPTS_DIR=${CMAKE_CURRENT_SOURCE_DIR}/update
            -P ${CMAKE_CURRENT_SOURCE_DIR}/update/EmbedUpdateScripts.cmake
    DEPENDS ${update_scripts} ${CMAKE_CURRENT_SOURCE_DIR}/update/EmbedUpdateScripts.cmake
    COMMENT "Embedding the schema update scripts")
  orvano_library(sqlupdate
    SOURCES update/QuillstoreUpdateSteps.cpp
            update/NewDatabaseUpdate.cpp ${update_embedded}
    LIBS orvano_ib)
  target_include_directories(orvano_sqlupdate PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>)
  if(TARGET orvano_sqlschema)
    target_link_libraries(orvano_sqlschema PUBLIC orvano_sqlupdate)
  endif()
endif()
