# SPDX-License-Identifier: MIT
# Read by CPack for each generator it runs: the Debian packages take every
# component, one package each; the archives the program alone.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_SELSORT_ALL_COMPONENTS}")
  # Each package's description starts with its own summary line, in front
  # of which CPack would otherwise put the project's.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
endif()
