# The Debian package: `cpack -G DEB` in a build folder (scripts/package.sh does it).

# Debian wants a copyright file and a compressed changelog in the package's doc folder.
find_program(LEDCARD_GZIP gzip)
set(LEDCARD_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${LEDCARD_CHANGELOG_GZ}
  COMMAND ${LEDCARD_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/resources/debian/changelog > ${LEDCARD_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/debian/changelog)
add_custom_target(ledcard_changelog ALL DEPENDS ${LEDCARD_CHANGELOG_GZ})
install(FILES resources/debian/copyright ${LEDCARD_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ledcard)
# Lintian's notes that are false for this package, each with the reason.
install(FILES resources/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ledcard)

set(CPACK_PACKAGE_NAME ledcard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ledcard")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/ledcard/ledcard")  # the package's Homepage
set(CPACK_PACKAGE_CONTACT "ledcard maintainers <ledcard@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure LED display controller cards on the local network")
# Debian's extended description: lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "ledcard finds LED display controller cards on the local network, by UDP\n"
    "broadcast or at one address, reads a card's parameter block (panel geometry,\n"
    "colour, scan mode, brightness, interfaces, IP settings, DNS, server), writes\n"
    "it back and confirms the write by reading the card again.\n"
    "\n"
    "The package holds the configuration window ledcard-config (in Simplified\n"
    "Chinese, Traditional Chinese or English), the command-line client ledcardctl\n"
    "for scripts, and the card emulator ledcard-sim, which plays one card or a\n"
    "fleet of thousands on real UDP for training and testing.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # ledcard_3.70_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese texts need a CJK font, Qt's own dialogs and buttons their translations, and a
# Wayland desktop Qt's Wayland platform (without it the window runs through XWayland); the window
# works without any of them, so they are recommended.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
