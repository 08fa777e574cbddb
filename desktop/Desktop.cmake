# Desktop integration and the Debian package, included by the top-level
# CMakeLists.txt in builds with the GUI: the program icon rendered from its one
# source picture, the launcher, the map file type, the AppStream metadata and
# the man page, all installed to the freedesktop locations under the prefix,
# and CPack's DEB generator set up from the project's name and version.
include(GNUInstallDirs)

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

# Without a web page (KEYLOOM_HOMEPAGE) the metadata names none, and no
# screenshots, which would live there.
set(KEYLOOM_METAINFO_URL "")
set(KEYLOOM_METAINFO_SCREENSHOTS "")
if(KEYLOOM_HOMEPAGE)
    set(KEYLOOM_METAINFO_URL "\n  <url type=\"homepage\">${KEYLOOM_HOMEPAGE}</url>")
    set(KEYLOOM_METAINFO_SCREENSHOTS "
  <screenshots>
    <screenshot type=\"default\">
      <caption>A map learned from a controller, one entry selected</caption>
      <image>${KEYLOOM_HOMEPAGE}/screenshots/main-window.png</image>
    </screenshot>
    <screenshot>
      <caption>Choosing the console action of an entry</caption>
      <image>${KEYLOOM_HOMEPAGE}/screenshots/actions-dialog.png</image>
    </screenshot>
    <screenshot>
      <caption>Learning an entry without a controller</caption>
      <image>${KEYLOOM_HOMEPAGE}/screenshots/simulate-key-dialog.png</image>
    </screenshot>
  </screenshots>")
endif()
configure_file(${CMAKE_SOURCE_DIR}/desktop/${KEYLOOM_DESKTOP_ID}.metainfo.xml.in
               ${desktop_out}/${KEYLOOM_DESKTOP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/desktop/keyloom.1.in ${desktop_out}/keyloom.1 @ONLY)

install(FILES ${CMAKE_SOURCE_DIR}/desktop/${KEYLOOM_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/keyloom-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME keyloom.xml)
install(FILES ${desktop_out}/${KEYLOOM_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/example.bvmidi DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The Debian package: `cpack -G DEB` in the build folder. Its version names
# the release it was built on ("2.0.2-1~deb12"), since its dependencies are
# that release's library names and it installs there only.
set(KEYLOOM_DEB_RELEASE_TAG "")
set(KEYLOOM_DEB_DISTRIBUTION unstable)
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release os_id REGEX "^ID=")
    file(STRINGS /etc/os-release os_version REGEX "^VERSION_ID=")
    file(STRINGS /etc/os-release os_codename REGEX "^VERSION_CODENAME=")
    string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" os_codename "${os_codename}")
    if(os_codename)
        set(KEYLOOM_DEB_DISTRIBUTION ${os_codename})
    endif()
    string(REGEX REPLACE "^ID=\"?([^\"]*)\"?$" "\\1" os_id "${os_id}")
    string(REGEX REPLACE "^VERSION_ID=\"?([^\"]*)\"?$" "\\1" os_version "${os_version}")
    if(os_id STREQUAL "debian" AND os_version)
        set(KEYLOOM_DEB_RELEASE_TAG "~deb${os_version}")
    elseif(os_id AND os_version)
        set(KEYLOOM_DEB_RELEASE_TAG "~${os_id}${os_version}")
    endif()
endif()
set(KEYLOOM_DEB_REVISION "1${KEYLOOM_DEB_RELEASE_TAG}")
set(KEYLOOM_DEB_VERSION "${PROJECT_VERSION}-${KEYLOOM_DEB_REVISION}")
# Who answers for the package: Debian's packaging tools take the packager's
# name and address from DEBFULLNAME and DEBEMAIL.
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
    if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
        set(maintainer_default "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
    else()
        set(maintainer_default "$ENV{DEBEMAIL}")
    endif()
else()
    set(maintainer_default "The Keyloom developers <developers@keyloom.example.org>")
endif()
set(KEYLOOM_MAINTAINER "${maintainer_default}" CACHE STRING "The package's Maintainer (default: DEBFULLNAME <DEBEMAIL>)")

# The package's documents: the copyright in Debian's machine-readable form and
# the changelog in Debian's format, compressed as Debian's policy wants, like
# the man page. gzip -n keeps no time stamp, so two builds give the same bytes.
set(KEYLOOM_CHANGELOG_DATE "Wed, 16 Dec 2026 12:00:00 +0000")
configure_file(${CMAKE_SOURCE_DIR}/desktop/changelog.in ${desktop_out}/changelog.Debian @ONLY)
find_program(KEYLOOM_GZIP gzip REQUIRED)
set(KEYLOOM_GZIPPED "")
foreach(file keyloom.1 changelog.Debian)
    add_custom_command(
        OUTPUT ${desktop_out}/${file}.gz
        COMMAND ${KEYLOOM_GZIP} -9nc ${desktop_out}/${file} > ${desktop_out}/${file}.gz
        DEPENDS ${desktop_out}/${file}
        COMMENT "Compressing ${file}")
    list(APPEND KEYLOOM_GZIPPED ${desktop_out}/${file}.gz)
endforeach()
add_custom_target(keyloom_documents ALL DEPENDS ${KEYLOOM_GZIPPED})
install(FILES ${desktop_out}/keyloom.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/copyright ${desktop_out}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian 13's AppStream wants a web page, which the project does not have yet;
# Debian 12's lintian knows no such check and refuses an override of it.
if(NOT KEYLOOM_HOMEPAGE AND os_id STREQUAL "debian" AND os_version VERSION_GREATER_EQUAL 13)
    install(FILES ${CMAKE_SOURCE_DIR}/desktop/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
            RENAME keyloom)
endif()

set(CPACK_PACKAGE_NAME keyloom)
set(CPACK_PACKAGE_VENDOR "The Keyloom developers")
set(CPACK_PACKAGE_CONTACT "${KEYLOOM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the MIDI controller maps of lighting consoles")
# One line of text per line of the list: lintian wants them under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Keyloom learns the keys, pads, faders and knobs of a MIDI controller, one"
    "map entry per gesture, and lets you pick each entry's console action from"
    "the console's catalogue; it reads and writes .bvmidi map files."
    "."
    "Undo and redo, a recovery copy of unsaved changes, a MIDI monitor that says"
    "why each message was or was not learned, and a printable overview sheet"
    "(PDF or CSV) of the map are included. It reads MIDI through the ALSA"
    "sequencer or a JACK server.")
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KEYLOOM_DEB_REVISION})
if(KEYLOOM_HOMEPAGE)
    set(CPACK_PACKAGE_HOMEPAGE_URL ${KEYLOOM_HOMEPAGE})
endif()
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# The binary goes in stripped; its debug symbols go to keyloom-dbgsym, found by
# the binary's build ID, as Debian's own -dbgsym packages are.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Dependencies are what the binary links, found by dpkg-shlibdeps; GTK's
# picture loader for its theme's SVG parts, a font, and the toolkit's own
# catalogues (without which the buttons and texts wxWidgets puts in its
# dialogs stay English in a translated window) are what it needs besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "librsvg2-common, fonts-dejavu-core, wx3.2-i18n")
# The launcher, file type and icons take effect through the desktop, MIME and
# icon cache triggers of desktop-file-utils, shared-mime-info and
# gtk-update-icon-cache, as for any Debian package that ships such files.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/desktop/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
