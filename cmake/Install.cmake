# SPDX-License-Identifier: GPL-3.0-or-later
# Installing and packaging: `cmake --install build --prefix P` lays out
#   P/bin/sealmaker                                    (src/CMakeLists.txt)
#   P/share/sealmaker/presets/*.tpl, *.json             found by the installed program from P/bin
#   P/share/applications/<id>.desktop, the icon, the AppStream metainfo, the bash completion
# and `cpack -G DEB` in the build folder makes sealmaker_<version>-1_<arch>.deb of the same tree;
# `dpkg-buildpackage -b` builds the Debian package from debian/.
include(GNUInstallDirs)

# The reverse-DNS id names the desktop entry, the icon and the metainfo alike.
set(SEALMAKER_APP_ID org.sealmaker.sealmaker)
set(SEALMAKER_INSTALL_PRESETSDIR ${CMAKE_INSTALL_DATADIR}/sealmaker/presets)
set(SEALMAKER_INSTALL_FULL_PRESETSDIR ${CMAKE_INSTALL_FULL_DATADIR}/sealmaker/presets)
# The PDF part of the program, a module the program loads (src/pdf). A folder of its own below
# lib/sealmaker: a library right below lib/ or lib/NAME/ would make the package run ldconfig,
# which a private module has no use for.
set(SEALMAKER_INSTALL_PDF_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/sealmaker/modules)

# A program run from the build tree finds the presets beside itself: FOLDER/presets links to the
# source tree's.
function(sealmaker_link_presets folder)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/presets ${folder}/presets SYMBOLIC)
endfunction()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/presets/ DESTINATION ${SEALMAKER_INSTALL_PRESETSDIR}
        FILES_MATCHING PATTERN "*.tpl" PATTERN "*.json")
# What each preset measures, as documentation where Debian keeps it.
install(FILES ${PROJECT_SOURCE_DIR}/presets/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME presets.md)
set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/${SEALMAKER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/${SEALMAKER_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${data}/${SEALMAKER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${data}/${SEALMAKER_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${SEALMAKER_APP_ID}.xml)
# The icon's pictures at the small sizes, where the ring and star are drawn apart from the seal.
foreach(size 16 24 32 48 128)
  install(FILES ${data}/icons/${SEALMAKER_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${SEALMAKER_APP_ID}.png)
endforeach()
install(FILES ${data}/sealmaker.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME sealmaker)

# The package's documents: the machine-readable copyright of every part built in, and the
# changelog, compressed without a time stamp so that two builds give the same bytes. They are
# debian/'s, which the Debian source package builds from too; there debhelper installs them
# itself (SEALMAKER_INSTALL_PACKAGE_DOCS=OFF in debian/rules).
option(SEALMAKER_INSTALL_PACKAGE_DOCS "Install the Debian copyright and changelog" ON)
if(SEALMAKER_INSTALL_PACKAGE_DOCS)
  set(SEALMAKER_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/sealmaker)
  set(debian ${PROJECT_SOURCE_DIR}/debian)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.Debian.gz
                     COMMAND gzip -n -9 -c ${debian}/changelog > ${PROJECT_BINARY_DIR}/changelog.Debian.gz
                     DEPENDS ${debian}/changelog VERBATIM)
  add_custom_target(sealmaker_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
  install(FILES ${debian}/copyright ${PROJECT_BINARY_DIR}/changelog.Debian.gz
          DESTINATION ${SEALMAKER_INSTALL_DOCDIR})
  # The lintian tags the package lets pass, each with its reason (dh_lintian's file).
  install(FILES ${debian}/sealmaker.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME sealmaker)
endif()

# A quick local Debian package, `cpack -G DEB` (the one to upload is built from debian/ by
# dpkg-buildpackage; keep the two alike): its library dependencies come from dpkg-shlibdeps
# (libp11 and OpenCV among them); the seal text needs a CJK face that no library pulls in, signing
# with a USB key reaches the system's tokens through p11-kit's proxy module, which is loaded by its
# path and so no link pulls in either, and the window's own dialogs read Qt's translations. Each
# line of the long description stays within 80 columns with the space Debian puts before it.
set(CPACK_PACKAGE_NAME sealmaker)
set(CPACK_PACKAGE_CONTACT "Sealmaker Developers <maintainers@sealmaker.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://sealmaker.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw official Chinese seals, stamp and sign PDF documents")
set(CPACK_PACKAGE_DESCRIPTION
    "Seal Maker draws round and square official seals for electronic-signature\n"
    "workflows and saves them as GIF, 1-bit BMP, PNG or SVG pictures.\n"
    "It stamps seals on the pages of PDF documents as vector drawing, also across\n"
    "page edges, and signs the stamped document with a PKCS#12 identity, the seal\n"
    "as the signature's appearance.\n"
    "It runs as a Qt window and headless from the command line, one seal at a time\n"
    "or a batch from a CSV file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPackage.cmake)
# The Debian revision of debian/changelog's first entry.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenCV's core and imgproc lift seals from scans; Qt's TIFF reader reads scanned TIFF files;
# p11-kit's proxy module finds the USB keys the system knows. The presets name the FangSong face
# of ellipse seals and the Arial-metric face of digits and Latin letters, so they are required too.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk, fonts-liberation, fonts-cwtex-fs, libopencv-core406, libopencv-imgproc406, qt6-image-formats-plugins, p11-kit-modules, poppler-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_GENERATOR DEB)
include(CPack)
