# A private Firebird root in the build folder: links to the system's Firebird
# files and our own firebird.conf, so the engine loads our function library
# without touching the system configuration. Programs and tests name it in
# the FIREBIRD environment variable before the client library loads.
set(ORVANO_FIREBIRD_SYSTEM_ROOT /usr/lib/x86_64-linux-gnu/firebird/3.0 CACHE PATH "Firebird's installed root")
set(ORVANO_FIREBIRD_ROOT ${PROJECT_BINARY_DIR}/firebird-root)
set(ORVANO_UDF_DIR ${PROJECT_BINARY_DIR}/udf)

file(MAKE_DIRECTORY ${ORVANO_FIREBIRD_ROOT} ${ORVANO_UDF_DIR})
foreach(entry firebird.msg plugins lib include plugins.conf fbtrace.conf databases.conf)
  if(EXISTS ${ORVANO_FIREBIRD_SYSTEM_ROOT}/${entry} AND NOT EXISTS ${ORVANO_FIREBIRD_ROOT}/${entry})
    file(CREATE_LINK ${ORVANO_FIREBIRD_SYSTEM_ROOT}/${entry} ${ORVANO_FIREBIRD_ROOT}/${entry} SYMBOLIC)
  endif()
endforeach()
# The character-set module must be a real file under the root: linked, it
# finds itself under the system root and the engine refuses its sets.
if(IS_SYMLINK ${ORVANO_FIREBIRD_ROOT}/intl)
  file(REMOVE ${ORVANO_FIREBIRD_ROOT}/intl)
endif()
file(MAKE_DIRECTORY ${ORVANO_FIREBIRD_ROOT}/intl)
foreach(entry libfbintl.so fbintl.conf)
  configure_file(${ORVANO_FIREBIRD_SYSTEM_ROOT}/intl/${entry} ${ORVANO_FIREBIRD_ROOT}/intl/${entry} COPYONLY)
endforeach()

file(WRITE ${ORVANO_FIREBIRD_ROOT}/firebird.conf
"# Written by the build. Only our own function library may be loaded.
UdfAccess = Restrict ${ORVANO_UDF_DIR}
RemoteBindAddress = 127.0.0.1
")

# The installed root, with the function library in its folder udf: the
# engine takes a relative UdfAccess folder inside the root (not one reached
# through ".." or a link), so the installed tree may move.
set(ORVANO_INSTALL_FIREBIRD_ROOT ${CMAKE_INSTALL_LIBDIR}/orvano/firebird-root)
set(ORVANO_INSTALL_UDF_DIR ${ORVANO_INSTALL_FIREBIRD_ROOT}/udf)
# A server on this root listens on 127.0.0.1 at this port; a "-p" on its
# command line would make it listen on every interface.
file(WRITE ${PROJECT_BINARY_DIR}/install/firebird.conf
"# Written by the build. Only our own function library may be loaded.
UdfAccess = Restrict udf
RemoteBindAddress = 127.0.0.1
RemoteServicePort = 3050
")
install(DIRECTORY ${ORVANO_FIREBIRD_ROOT}/ DESTINATION ${ORVANO_INSTALL_FIREBIRD_ROOT}
  PATTERN firebird.conf EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/install/firebird.conf DESTINATION ${ORVANO_INSTALL_FIREBIRD_ROOT})
