# Installing and packaging: `cmake --install build --prefix P` lays out
#   P/bin/sealmaker                                    (src/CMakeLists.txt)
#   P/share/sealmaker/presets/*.tpl                    found by the installed program from P/bin
#   P/share/applications/<id>.desktop, the icon, the AppStream metainfo, the bash completion
# and `cpack -G DEB` in the build folder makes sealmaker_<version>_<arch>.deb of the same tree.
include(GNUInstallDirs)

# The reverse-DNS id names the desktop entry, the icon and the metainfo alike.
set(SEALMAKER_APP_ID org.sealmaker.SealMaker)
set(SEALMAKER_INSTALL_PRESETSDIR ${CMAKE_INSTALL_DATADIR}/sealmaker/presets)
set(SEALMAKER_INSTALL_FULL_PRESETSDIR ${CMAKE_INSTALL_FULL_DATADIR}/sealmaker/presets)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/presets/ DESTINATION ${SEALMAKER_INSTALL_PRESETSDIR}
        FILES_MATCHING PATTERN "*.tpl")
set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/${SEALMAKER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/${SEALMAKER_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${data}/${SEALMAKER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${data}/sealmaker.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME sealmaker)

# The Debian package: its library dependencies come from dpkg-shlibdeps; the seal text needs a
# CJK face that no library pulls in, and the window's own dialogs read Qt's translations.
set(CPACK_PACKAGE_NAME sealmaker)
set(CPACK_PACKAGE_CONTACT "sealmaker developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draws official Chinese seals and saves them as pictures")
set(CPACK_PACKAGE_DESCRIPTION
    "Seal Maker draws round and square official seals for electronic-signature workflows and\n"
    "saves them as GIF, 1-bit BMP, PNG or SVG pictures, in a Qt window or from the command line.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-cjk)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_GENERATOR DEB)
include(CPack)
