# The installed package: the libraries (installed by orvano_library) with
# their headers and the CMake files of find_package(Orvano). The database
# tool, the function library and the Firebird root install themselves
# (sql/, FirebirdRoot.cmake).
include(CMakePackageConfigHelpers)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvano
  FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sql/schema ${PROJECT_SOURCE_DIR}/sql/update
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvano
  FILES_MATCHING PATTERN "*.h")

set(ORVANO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Orvano)
install(EXPORT OrvanoTargets NAMESPACE Orvano:: DESTINATION ${ORVANO_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvanoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OrvanoConfig.cmake
  INSTALL_DESTINATION ${ORVANO_INSTALL_CMAKEDIR}
  PATH_VARS ORVANO_INSTALL_FIREBIRD_ROOT)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvanoConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvanoConfig.cmake ${PROJECT_BINARY_DIR}/OrvanoConfigVersion.cmake
  DESTINATION ${ORVANO_INSTALL_CMAKEDIR})

# A host that adds this repository with add_subdirectory finds the build's
# Firebird root and the tool under the same names.
if(NOT PROJECT_IS_TOP_LEVEL)
  set(Orvano_FIREBIRD_ROOT ${ORVANO_FIREBIRD_ROOT} PARENT_SCOPE)
endif()
