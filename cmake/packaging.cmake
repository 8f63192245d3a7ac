# Installation of the program and its manual page, and the Debian package made from them.
include(GNUInstallDirs)

install(TARGETS quillmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/quillmark.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A placeholder on a reserved domain: a valid address, to be set by whoever builds the package.
set(QUILLMARK_PACKAGE_MAINTAINER "quillmark developers <quillmark@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
# Build trees configured before keep the earlier default, whose host lintian rejects.
if(QUILLMARK_PACKAGE_MAINTAINER STREQUAL "quillmark developers <quillmark@localhost>")
  set_property(CACHE QUILLMARK_PACKAGE_MAINTAINER PROPERTY VALUE
               "quillmark developers <quillmark@example.org>")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR "quillmark developers")
set(CPACK_PACKAGE_CONTACT "${QUILLMARK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert DXF drawings into element definition files")
# One paragraph, wrapped for the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "quillmark reads one CAD drawing in DXF form (text DXF, binary DXF or DXB)"
  "and writes one element definition file (.elmt), the XML symbol format of an"
  "electrical-diagram editor. Lines, circles, arcs, ellipses, texts, solids,"
  "polylines and splines become the element's graphic primitives; a report"
  "counts what was converted and what was passed over.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A packaging revision makes the version a non-native one, whose changelog is changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(QUILLMARK_DEBIAN_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
set(CPACK_QUILLMARK_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.Debian)
set(CPACK_QUILLMARK_COPYRIGHT ${PROJECT_SOURCE_DIR}/packaging/copyright)
set(CPACK_QUILLMARK_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The dependencies are read from the binary; dpkg-shlibdeps (dpkg-dev) and file(1) do that.
find_program(QUILLMARK_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(QUILLMARK_FILE_PROGRAM file)
if(QUILLMARK_DPKG_SHLIBDEPS AND QUILLMARK_FILE_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps or file not found: the Debian package lists its dependencies by name")
  if(QUILLMARK_LINKS_CXX_RUNTIME)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
  endif()
endif()

# Debian keeps manual pages compressed; the installed tree keeps the plain file.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/compress_manual.cmake
    ${PROJECT_SOURCE_DIR}/cmake/debian_docs.cmake)

include(CPack)
