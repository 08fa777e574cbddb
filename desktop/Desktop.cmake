# Desktop integration and the Debian package, included by the top-level
# CMakeLists.txt in builds with the GUI: the program icon rendered from its one
# source picture, the launcher, the map file type, the AppStream metadata and
# the man page, all installed to the freedesktop locations under the prefix,
# and CPack's DEB generator set up from the project's name and version.
include(GNUInstallDirs)

set(KEYLOOM_HOMEPAGE "https://keyloom.example.org" CACHE STRING "The project's web page, named in the AppStream metadata")
set(KEYLOOM_RELEASE_DATE "2026-12-16" CACHE STRING "Date of this version's release (YYYY-MM-DD)")
set(KEYLOOM_DESKTOP_ID org.keyloom.Keyloom)
set(desktop_out ${CMAKE_BINARY_DIR}/generated/desktop)

# Every icon size, and the 64 px picture the program embeds, come from
# resources/keyloom.svg; there are no hand-kept PNGs.
find_program(KEYLOOM_RSVG_CONVERT rsvg-convert REQUIRED)
set(KEYLOOM_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/keyloom.svg)
set(KEYLOOM_ICON_SIZES 16 32 48 64 128 256)
set(KEYLOOM_ICON_PNGS "")
foreach(size IN LISTS KEYLOOM_ICON_SIZES)
    set(dir ${CMAKE_BINARY_DIR}/generated/icons/hicolor/${size}x${size}/apps)
    add_custom_command(
        OUTPUT ${dir}/keyloom.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${KEYLOOM_RSVG_CONVERT} --width=${size} --height=${size} --output=${dir}/keyloom.png ${KEYLOOM_ICON_SVG}
        DEPENDS ${KEYLOOM_ICON_SVG}
        COMMENT "Rendering the ${size} px program icon")
    list(APPEND KEYLOOM_ICON_PNGS ${dir}/keyloom.png)
    install(FILES ${dir}/keyloom.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(KEYLOOM_ICON_64 ${CMAKE_BINARY_DIR}/generated/icons/hicolor/64x64/apps/keyloom.png)
add_custom_target(keyloom_icons ALL DEPENDS ${KEYLOOM_ICON_PNGS})
install(FILES ${KEYLOOM_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(${CMAKE_SOURCE_DIR}/desktop/${KEYLOOM_DESKTOP_ID}.metainfo.xml.in
               ${desktop_out}/${KEYLOOM_DESKTOP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/desktop/keyloom.1.in ${desktop_out}/keyloom.1 @ONLY)

install(FILES ${CMAKE_SOURCE_DIR}/desktop/${KEYLOOM_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/keyloom-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME keyloom.xml)
install(FILES ${desktop_out}/${KEYLOOM_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_out}/keyloom.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/example.bvmidi DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME keyloom)
set(CPACK_PACKAGE_VENDOR "The Keyloom developers")
set(CPACK_PACKAGE_CONTACT "The Keyloom developers <developers@keyloom.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the MIDI controller maps of lighting consoles")
set(CPACK_PACKAGE_DESCRIPTION
    "Keyloom learns a MIDI controller's keys, pads and faders, one map entry per gesture, and lets you pick each entry's console action; it reads and writes .bvmidi map files.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KEYLOOM_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# Dependencies are what the binary links, found by dpkg-shlibdeps; GTK's
# picture loader for its theme's SVG parts and a font are what it needs besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "librsvg2-common, fonts-dejavu-core")
# The launcher, file type and icons take effect through the desktop, MIME and
# icon cache triggers of desktop-file-utils, shared-mime-info and
# gtk-update-icon-cache, as for any Debian package that ships such files.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/desktop/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
