# SPDX-License-Identifier: MIT
# Install rules and CPack settings for selsort.
#
# Two components: Runtime, the program and its documentation, which the
# packages hold; and Development, the library for other programs, its
# headers, and the files by which CMake and pkg-config find it. The tests,
# benchmarks and the static libraries they share with the program stay in
# the build tree.

include(GNUInstallDirs)

if(WIN32)
  # A Windows user unpacks the zip and starts selsort.exe from that folder,
  # which is where it looks for input.txt, so everything sits side by side.
  # The README and the licence get an extension and line ends that Notepad
  # opens as text.
  configure_file(README.md README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS selsort RUNTIME DESTINATION . COMPONENT Runtime)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/README.txt"
                "${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt" examples/input.txt DESTINATION .
          COMPONENT Runtime)
  if(MINGW)
    # A program linked against MinGW's shared C++ runtime does not start on a
    # Windows machine without those DLLs, so they go beside it. Whatever the
    # compiler's directories do not hold is a part of Windows itself.
    set(runtime_dirs "")
    foreach(dll libstdc++-6.dll libwinpthread-1.dll)
      execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
                      OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
        get_filename_component(dir "${found}" DIRECTORY)
        get_filename_component(dir "${dir}" REALPATH)
        list(APPEND runtime_dirs "${dir}")
      endif()
    endforeach()
    install(CODE "
      set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
      set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
      set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${CMAKE_OBJDUMP}\")
      file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \"$<TARGET_FILE:selsort>\"
        DIRECTORIES ${runtime_dirs}
        RESOLVED_DEPENDENCIES_VAR runtime_dlls
        UNRESOLVED_DEPENDENCIES_VAR system_dlls)
      file(INSTALL \${runtime_dlls} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
      # The DLLs come with their debugging information, ten times their code.
      if(CMAKE_INSTALL_DO_STRIP)
        foreach(dll IN LISTS runtime_dlls)
          get_filename_component(name \"\${dll}\" NAME)
          execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                                  \"\${CMAKE_INSTALL_PREFIX}/\${name}\")
        endforeach()
      endif()
    " COMPONENT Runtime)
  endif()
else()
  install(TARGETS selsort RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime)
  install(FILES doc/selsort.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT Runtime)
  # The Debian package makes its copyright and changelog files of LICENSE
  # and NEWS.md (cmake/debian_tree.cmake).
  install(FILES README.md NEWS.md LICENSE examples/input.txt
          DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT Runtime)
endif()

# The library. A shared one is the program's too, so its file is of the
# Runtime component and only the name to link by of the Development one.
include(CMakePackageConfigHelpers)
set(selsort_cmake_dir "${selsort_libdir}/cmake/selsort")
install(TARGETS selsort_library EXPORT selsort_targets
        ARCHIVE DESTINATION "${selsort_libdir}" COMPONENT Development
        LIBRARY DESTINATION "${selsort_libdir}" COMPONENT Runtime
                NAMELINK_COMPONENT Development
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT Runtime
        INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(FILES include/selsort/export.h include/selsort/selection_sort.h
              include/selsort/selsort.h
              "${CMAKE_CURRENT_BINARY_DIR}/include/selsort/version.h"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/selsort" COMPONENT Development)
install(EXPORT selsort_targets NAMESPACE selsort:: FILE selsortTargets.cmake
        DESTINATION "${selsort_cmake_dir}" COMPONENT Development)
configure_package_config_file(cmake/selsortConfig.cmake.in selsortConfig.cmake
                              INSTALL_DESTINATION "${selsort_cmake_dir}")
# A program built against 1.x works with any later 1.y.
write_basic_package_version_file(selsortConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/selsortConfig.cmake"
              "${CMAKE_CURRENT_BINARY_DIR}/selsortConfigVersion.cmake"
        DESTINATION "${selsort_cmake_dir}" COMPONENT Development)
# selsort.pc names its folders from its own place, so that an install tree
# may be moved, or installed to another prefix than configured. A static
# library needs the C++ runtime beside it in a C program's link
# (pkg-config --static).
set(pkgconfig_dir "${selsort_libdir}/pkgconfig")
file(RELATIVE_PATH pc_prefix "/${pkgconfig_dir}" "/")
string(REGEX REPLACE "/$" "" pc_prefix "\${pcfiledir}/${pc_prefix}")
if(BUILD_SHARED_LIBS)
  set(pc_cflags " -DSELSORT_SHARED")
  set(pc_libs_private "")
else()
  set(pc_cflags "")
  set(pc_libs_private "-lstdc++")
endif()
configure_file(cmake/selsort.pc.in selsort.pc @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/selsort.pc" DESTINATION "${pkgconfig_dir}"
        COMPONENT Development)
if(NOT WIN32)
  # Its licence and its changes go with it; the Debian package makes its
  # copyright and changelog files of them, as the program's does.
  install(FILES NEWS.md LICENSE DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/libselsort-dev"
          COMPONENT Development)
endif()

set(CPACK_PACKAGE_VENDOR "selsort maintainers")
set(CPACK_PACKAGE_CONTACT
    "selsort maintainers <maintainers@users.noreply.c-seed-21f4d04f.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "sort the integers in input.txt with a selection sort and list them")
set(CPACK_PACKAGE_DESCRIPTION
    "selsort reads a count and that many signed 32-bit integers from the file
input.txt in the current directory, prints them, sorts them into ascending
order with a selection sort and prints them again. It then waits for one
character on standard input, so that a console window which closes with the
program stays open. A bad input file is reported in one line on standard
error, with exit status 1.")
set(CPACK_STRIP_FILES ON)
# The archives hold the program, the Runtime component; the Debian packages
# are one for each component (cpack_generator.cmake chooses).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Runtime;/")
set(CPACK_SELSORT_ALL_COMPONENTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/cpack_generator.cmake")

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
  else()
    set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win32")
  endif()
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_PACKAGE_FILE_NAME
      "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_GENERATOR TGZ)
endif()

# Debian packages, installed under /usr: selsort_<version>_<arch>.deb, the
# program, and libselsort-dev_<version>_<arch>.deb, the static library for
# other programs with its headers and its CMake and pkg-config files. A
# shared library would want a runtime package of its own as well.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME selsort)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libselsort-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "exact selection sort for C and C++, every exchange reported
The selection sort that selsort runs, as a static library with C++17 and
C99 headers: it makes the textbook loop's exchanges, at most n - 1, each
moving a value straight into its place, in place and allocating nothing,
with a callback told of every exchange, values moved with their keys, and
int32, uint32 and float keys (in IEEE 754's total order). CMake finds it
with find_package(selsort), pkg-config as selsort.")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works out the Depends line from the libraries the program
# links. For a cross build it needs the target architecture's libraries
# installed beside the build machine's, as multiarch packages (for arm64:
# dpkg --add-architecture arm64, then libc6:arm64 and libstdc++6:arm64), and
# is told that architecture when the package is made (debian_tree.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING)
  # dpkg would name the build machine's architecture.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
  endif()
endif()
# Debian wants manual pages compressed, and its own copyright and changelog
# files; a plain install keeps the files as they are. The source release
# keeps only what git tracks.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/debian_tree.cmake"
    "${CMAKE_CURRENT_LIST_DIR}/source_tree.cmake")
# Where debian_tree.cmake asks git for the time of the last commit.
set(CPACK_SELSORT_SOURCE_DIR "${PROJECT_SOURCE_DIR}")

# The source release, selsort-<version>.tar.gz from
# cpack --config CPackSourceConfig.cmake: the files git tracks, but git's
# own (source_tree.cmake). CPack copies the source folder first, and
# leaves out git's files, the build folders under build/ and this build's
# folder, and a user's own presets, which spares copying them. The patterns
# are matched against whole paths, so they are anchored at the source
# folder; CPack writes them into its configuration file as they are, to be
# read again, so every backslash of a pattern is doubled.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}")
function(selsort_ignore_in_source_release)
  foreach(path IN LISTS ARGN)
    string(REGEX REPLACE "([][+.*()^$?|])" "\\\\\\1" pattern "${path}")
    string(REPLACE "\\" "\\\\" pattern "${pattern}")
    list(APPEND CPACK_SOURCE_IGNORE_FILES "^${pattern}")
  endforeach()
  set(CPACK_SOURCE_IGNORE_FILES "${CPACK_SOURCE_IGNORE_FILES}" PARENT_SCOPE)
endfunction()
set(CPACK_SOURCE_IGNORE_FILES "")
selsort_ignore_in_source_release("${PROJECT_SOURCE_DIR}/.git" "${PROJECT_SOURCE_DIR}/build/"
  "${PROJECT_SOURCE_DIR}/CMakeUserPresets.json" "${PROJECT_BINARY_DIR}/")

include(CPack)
