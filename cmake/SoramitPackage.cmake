# The Debian package (make package, or cpack in the build folder):
# soramit_VERSION_ARCH.deb with what cmake --install puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME soramit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Soramit")
set(CPACK_PACKAGE_CONTACT "Soramit maintainers <soramit@localhost>")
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
# Only the programs and their data: no test, benchmark or library of the build.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
