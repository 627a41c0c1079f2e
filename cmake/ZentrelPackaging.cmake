# Two Debian packages from one tree: "zentrel" (the client) and "zentrel-server". Library
# dependencies come from dpkg-shlibdeps; what the binaries load at run time without linking it
# (QML modules, the platform and media plug-ins, fonts, Qt's own translations) is listed here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrel)
set(CPACK_PACKAGE_VENDOR Zentrel)
set(CPACK_PACKAGE_CONTACT "Zentrel <packages@zentrel.app>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://zentrel.app)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME zentrel)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION
    "One-to-one messenger\n Zentrel is a messenger for conversations between two people. A 12-word recovery\n phrase is the account: no e-mail, phone number or password.")
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-controls, \
qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, \
qml6-module-qtquick-dialogs, qml6-module-qtqml-workerscript, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, \
fonts-roboto-unhinted, fonts-material-design-icons-iconfont, qt6-translations-l10n")
set(CPACK_DEBIAN_CLIENT_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, qt6-wayland")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zentrel-server)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "Zentrel messaging server\n The reference server of the Zentrel messenger: HTTP with JSON bodies and one WebSocket\n per signed-in device, on an embedded SQLite database. Runs as the zentrel-server service.")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/server/dist/debian/conffiles ${CMAKE_SOURCE_DIR}/server/dist/debian/postinst
    ${CMAKE_SOURCE_DIR}/server/dist/debian/prerm ${CMAKE_SOURCE_DIR}/server/dist/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
