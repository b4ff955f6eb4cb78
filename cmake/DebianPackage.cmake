# `make package`: a Debian package of what `cmake --install` installs, with
# its run-time dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pennix)
set(CPACK_PACKAGE_VENDOR "The Pennix developers")
set(CPACK_PACKAGE_CONTACT "The Pennix developers <developers@pennix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for writing web pages by hand")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pennix is a desktop editor for HTML pages and the JavaScript and CSS\nfiles that go with them: one large plain-text pane, menus, tool-bar\nbuttons and shortcuts that put ready-made HTML fragments at the caret,\ntag wizards for BODY, FONT and IMG elements, and a file explorer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's readers that the image wizard uses for WebP and SVG pictures, loaded at
# run time and so not found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, libqt6svg6")
include(CPack)
