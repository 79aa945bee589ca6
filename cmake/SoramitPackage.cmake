# SPDX-License-Identifier: MIT
# The Debian package (make package, or cpack in the build folder):
# soramit_VERSION-RELEASE_ARCH.deb with what cmake --install puts under /usr,
# and the package's own files: the copyright, changelog.Debian.gz and
# lintian's overrides.

# The package's maintainer, also the author of its changelog entry.  The
# default is a placeholder; a package meant for others names a real one.
set(SORAMIT_MAINTAINER "Soramit maintainers <maintainer@soramit.invalid>"
  CACHE STRING "The Debian package's maintainer, as \"Name <mail>\"")
# The Debian revision of this version's package.
set(SORAMIT_DEB_RELEASE 1)
set(SORAMIT_DEB_VERSION ${PROJECT_VERSION}-${SORAMIT_DEB_RELEASE})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME soramit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Soramit")
set(CPACK_PACKAGE_CONTACT "${SORAMIT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SORAMIT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SORAMIT_DEB_RELEASE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and converter for large Japanese capture logs")
set(CPACK_PACKAGE_DESCRIPTION
  "Soramit shows Japanese text files and capture logs (Shift-JIS, 7-bit JIS,
EUC) page by page, converts their code on the fly, and rewrites them (code
conversion, line ends, word wrap, unwanted lines) through a work file, so a
failure never changes a byte of the file. soramit-batch runs the same
commands from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the fonts the page is drawn in and
# the Qt plugin that reaches the display are loaded at run time, so they are
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Only the programs and their data (no test, benchmark or library of the
# build), and the package's documents, which `make install` leaves out.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")

# The documents of /usr/share/doc/soramit.  The changelog's date is the
# release date, in the form Debian's changelog asks for.
execute_process(COMMAND env LC_ALL=C date -u -R -d "${SORAMIT_RELEASE_DATE} 00:00:00"
  OUTPUT_VARIABLE SORAMIT_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(deb_doc ${PROJECT_BINARY_DIR}/debian)
configure_file(data/debian/copyright ${deb_doc}/copyright COPYONLY)
configure_file(data/debian/changelog ${deb_doc}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${deb_doc}/changelog.Debian.gz
  COMMAND ${GZIP} -9 -n -k -f ${deb_doc}/changelog.Debian
  DEPENDS ${deb_doc}/changelog.Debian
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(debian_documents ALL DEPENDS ${deb_doc}/changelog.Debian.gz)
install(FILES ${deb_doc}/copyright ${deb_doc}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/soramit COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME soramit COMPONENT debian EXCLUDE_FROM_ALL)

include(CPack)
