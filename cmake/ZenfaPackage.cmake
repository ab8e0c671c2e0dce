# Installs Zenfa as a desktop program and packs it as a Debian package:
#   cmake --install BUILD --prefix ROOT/usr     or     (cd BUILD && cpack -G DEB)
# The installed program keeps its data in ~/Zenfa, since /usr/bin is not the user's to write.
include(GNUInstallDirs)
set(ZENFA_APP_ID it.zenfa.Zenfa)
set(ZENFA_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(TARGETS zenfa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${ZENFA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${ZENFA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/zenfa.svg DESTINATION ${ZENFA_ICON_DIR}/scalable/apps
        RENAME ${ZENFA_APP_ID}.svg)
foreach(size IN LISTS ZENFA_ICON_SIZES)
  install(FILES data/icons/zenfa-${size}.png DESTINATION ${ZENFA_ICON_DIR}/${size}x${size}/apps
          RENAME ${ZENFA_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zenfa)
set(CPACK_PACKAGE_VENDOR Zenfa)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Invoicing for a small Italian business")
set(CPACK_PACKAGE_DESCRIPTION
    "Zenfa composes, numbers, registers and prints invoices in Lire or Euro, keeps the lists of \
articles and clients, summarises the registered invoices and writes FatturaPA electronic \
invoices. Its texts are Italian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zenfa <zenfa@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by no library lookup: the fonts the settings' faces are shown in, and Qt's Italian
# texts for its own dialogs, and the plugin that reads SVG logos.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n, libqt6svg6")
include(CPack)
