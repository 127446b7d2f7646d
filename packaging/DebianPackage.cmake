# `cpack -G DEB` in the build folder makes panel-config_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME panel-config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Panel configuration tool developers")
set(CPACK_PACKAGE_CONTACT "Panel configuration tool developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Opens the panels' serial bus through a USB-to-serial adapter, sends the panel set-up
commands, shows every received byte in hex, and writes a 48-row learning table into
a panel.")
if(PANEL_BUILD_SIMULATOR)
  string(APPEND CPACK_PACKAGE_DESCRIPTION " panel-sim puts virtual panels on a pseudo-terminal
for trying the tool without hardware.")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The libraries come from dpkg-shlibdeps; the font is not linked but without a
# CJK font every Chinese text of the window is drawn as boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")

include(CPack)
