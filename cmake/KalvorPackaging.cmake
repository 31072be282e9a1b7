# Release packages, made by CPack from the install rules (`cpack` in a build directory, or
# scripts/package.sh for all of them):
# - Linux: kalvor_<version>_<arch>.deb with the library, the tool, the headers, the CMake and
#   pkg-config files, the man page, the HTML reference and the SQLite extension, under /usr;
# - Windows: Kalvor-<version>-win32.zip (or -win64): the DLL, the demo, the help file, the C
#   header, the .def and import libraries for MSVC and mingw, and a note on binding the DLL.
# The version is the project's; it also reaches the DLL's version resource (library/) and the
# tool's --version and help (cli/, doc/).
set(CPACK_PACKAGE_NAME kalvor)
set(CPACK_PACKAGE_VENDOR "Kalvor-Projekt")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "formula parser and evaluator library, with a command-line tool")
set(CPACK_PACKAGE_DESCRIPTION "\
Kalvor reads a formula written as text, such as SIN((X/2)°) + Pi * Y ^ 2,
checks it, and computes its value for any X, Y and Z. Every error has a number
and a German message.
.
This package holds the shared library libkalvor with its C interface (kalvor.h)
and C++20 interface (kalvor.hpp), the files for find_package(Kalvor) and
pkg-config, the command-line tool kalvor, which evaluates, tabulates, plots,
checks and lints formulas, its manual page, the German HTML reference and the
loadable SQLite extension kalvor.so.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/KalvorPackageStaging.cmake)
# Read by the staging script.
set(CPACK_KALVOR_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_KALVOR_RELEASE_DIR ${PROJECT_SOURCE_DIR}/cmake/release)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/KalvorWindowsPackage.cmake)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_PACKAGE_FILE_NAME Kalvor-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_NAME kalvor)
  # One package of the library's own files and the SQLite extension; the Python package is
  # built for one interpreter and installed with its own command (see the README).
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL Unspecified sqlite)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Dpkg policy's maintainer field; a distributor sets their own.
  set(KALVOR_PACKAGE_MAINTAINER "Kalvor-Projekt <maintainers@users.noreply.c-seed-f8a9cc4d.example>"
    CACHE STRING "Maintainer field of the Debian package")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KALVOR_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pkg-config, cmake")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The library's shlibs entry, so that packages built against it depend on this version or later.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  # dpkg's ldconfig trigger updates the loader's cache (CPack's postinst and postrm call ldconfig
  # as well, which does no harm).
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/release/triggers)
  # Debian's architecture name: the host's for a native build, the target's for a cross build
  # (whose libraries dpkg-shlibdeps cannot look up: the C and C++ runtimes are named instead).
  if(CMAKE_CROSSCOMPILING)
    set(kalvor_deb_arch_aarch64 arm64)
    set(kalvor_deb_arch_arm64 arm64)
    set(kalvor_deb_arch_x86_64 amd64)
    set(kalvor_deb_arch_i686 i386)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${kalvor_deb_arch_${CMAKE_SYSTEM_PROCESSOR}})
    if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
      message(WARNING "No Debian architecture for ${CMAKE_SYSTEM_PROCESSOR}: no .deb")
    endif()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

include(CPack)
