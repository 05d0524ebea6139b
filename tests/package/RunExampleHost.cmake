# Installs the library into a prefix under WORK_DIR, builds the example host
# against the installed package, creates its database with the installed
# tool (no FIREBIRD: both find the installed root themselves) and runs it
# with the example's settings, their /srv/orvano moved under WORK_DIR.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(host_build ${WORK_DIR}/build)
set(site ${WORK_DIR}/site)

run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})
set(launcher)
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${host_build} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} ${launcher}
    -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${host_build})

# The README starts a server on the installed root without "-p": its
# firebird.conf must keep it on the loopback address and name the port.
file(GLOB installed_conf ${prefix}/lib/orvano/firebird-root/firebird.conf
     ${prefix}/lib/*/orvano/firebird-root/firebird.conf)
file(STRINGS "${installed_conf}" conf_lines)
foreach(setting "RemoteBindAddress = 127.0.0.1" "RemoteServicePort = 3050")
  list(FIND conf_lines "${setting}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the installed firebird.conf lacks \"${setting}\"")
  endif()
endforeach()

file(MAKE_DIRECTORY ${site}/settings)
foreach(root HKEY_LOCAL_MACHINE HKEY_CURRENT_USER)
  file(READ ${SOURCE_DIR}/examples/settings/${root}.reg text)
  string(REPLACE "/srv/orvano" "${site}" text "${text}")
  file(WRITE ${site}/settings/${root}.reg "${text}")
endforeach()
unset(ENV{FIREBIRD})
set(ENV{ORVANO_CONFIG_DIR} ${site}/settings)
set(ENV{QT_QPA_PLATFORM} offscreen)

run(${prefix}/bin/orvano-create-db ${site}/quillstore.cdb)
run(${host_build}/orvano-host)
message(STATUS "orvano-host: ${out}")
if(NOT out MATCHES "Müller, Jürgen: Sinusrhythmus, Lagetyp überdreht links")
  message(FATAL_ERROR "the findings did not read back")
endif()
if(NOT out MATCHES "Langzeit-EKG: [1-9][0-9]* Schläge")
  message(FATAL_ERROR "the Holter examination was not created with its beats")
endif()
# A beat every 0.8 s: the R intervals read as frames.
if(NOT out MATCHES "Herzfrequenz 75/min")
  message(FATAL_ERROR "the beats' intervals do not give the recording's heart rate")
endif()
file(READ ${site}/befund.pdf head LIMIT 8)
if(NOT head MATCHES "^%PDF-")
  message(FATAL_ERROR "no findings report in ${site}/befund.pdf")
endif()
