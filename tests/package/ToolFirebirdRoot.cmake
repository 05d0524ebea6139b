# The database tool's errors about its Firebird root, on a copy of the tool
# in a folder of its own and without FIREBIRD: with no root beside it, and
# with a root beside it (where the build's lies) whose firebird.conf does not
# let the engine load the function library.

# Runs the tool on a new database; it must fail and leave no file.
function(tool_fails database)
  execute_process(COMMAND ${tool} ${database} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "succeeded: ${tool} ${database}\n${out}")
  endif()
  if(EXISTS ${database})
    message(FATAL_ERROR "a failed creation left ${database}")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_in text pattern)
  string(FIND "${text}" "${pattern}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "\"${pattern}\" not in:\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(needs "FIREBIRD must name a Firebird root whose firebird.conf lets the engine load the function library ibtools")
unset(ENV{FIREBIRD})
file(COPY ${TOOL} DESTINATION ${WORK_DIR}/bin)
get_filename_component(name ${TOOL} NAME)
set(tool ${WORK_DIR}/bin/${name})

tool_fails(${WORK_DIR}/no-root.cdb)
expect_in("${err}" "no Firebird root found (looked in ")
expect_in("${err}" "${needs}")

# The build's root without its firebird.conf: the engine's default refuses
# every function library.
set(root ${WORK_DIR}/firebird-root)
file(MAKE_DIRECTORY ${root})
file(GLOB entries RELATIVE ${FIREBIRD_ROOT} ${FIREBIRD_ROOT}/*)
foreach(entry IN LISTS entries)
  if(entry STREQUAL "intl")
    file(COPY ${FIREBIRD_ROOT}/intl DESTINATION ${root})
  elseif(NOT entry STREQUAL "firebird.conf")
    file(CREATE_LINK ${FIREBIRD_ROOT}/${entry} ${root}/${entry} SYMBOLIC)
  endif()
endforeach()
file(WRITE ${root}/firebird.conf "")
tool_fails(${WORK_DIR}/refused.cdb)
expect_in("${err}" "function IB_DELRAWFILE is not defined")
expect_in("${err}" "could not use the function library ibtools under the Firebird root ${root}: ${needs}")
