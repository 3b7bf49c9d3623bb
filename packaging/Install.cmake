# The Linux install and its Debian package: `cmake --install build [--prefix DIR]` puts
#   <prefix>/bin/mahjong3d
#   <prefix>/share/mahjong3d/resources/   the level texts (the game finds them from its own place)
#   <prefix>/share/mahjong3d/fonts/       the game's font subset
#   <prefix>/share/applications/<id>.desktop, <prefix>/share/metainfo/<id>.metainfo.xml
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/<id>.png   the app icon, drawn by the game's art (webicons)
# in place under any prefix; `cpack -G DEB` (in the build folder) makes a .deb of the same files for /usr,
# its library dependencies found by dpkg-shlibdeps. Included from the top CMakeLists.txt.
include(GNUInstallDirs)

set(MJ_APP_ID "org.mahjong3d.mahjong3d")
set(MJ_ICON_SIZES 48 64 128 256 512)
set(MJ_RELEASE_DATE 2027-01-02) # the day of this version (the metainfo names it)

configure_file(${CMAKE_CURRENT_LIST_DIR}/mahjong3d.desktop.in ${CMAKE_BINARY_DIR}/install/${MJ_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/mahjong3d.metainfo.xml.in ${CMAKE_BINARY_DIR}/install/${MJ_APP_ID}.metainfo.xml
               @ONLY)

# The icons, drawn at every size once the icon tool and the font are built.
set(MJ_ICON_FILES)
foreach(size ${MJ_ICON_SIZES})
  list(APPEND MJ_ICON_FILES ${CMAKE_BINARY_DIR}/install/icons/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${MJ_ICON_FILES}
  COMMAND webicons ${CMAKE_BINARY_DIR}/install/icons ${MJ_ICON_SIZES}
  DEPENDS webicons mj_fonts
  COMMENT "The app icon at ${MJ_ICON_SIZES} pixels" VERBATIM)
add_custom_target(mj_app_icons ALL DEPENDS ${MJ_ICON_FILES})

install(TARGETS mahjong3d RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mahjong3d/resources)
install(FILES ${CMAKE_BINARY_DIR}/fonts/glyphs.txt ${CMAKE_BINARY_DIR}/fonts/NotoSansCJKtc-Regular.otf
              ${CMAKE_BINARY_DIR}/fonts/NotoSansCJKtc-Bold.otf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mahjong3d/fonts)
install(FILES ${CMAKE_BINARY_DIR}/install/${MJ_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/install/${MJ_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${MJ_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/install/icons/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${MJ_APP_ID}.png)
endforeach()

set(CPACK_PACKAGE_NAME mahjong3d)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "mahjong3d")
set(CPACK_PACKAGE_CONTACT "mahjong3d maintainers <mahjong3d@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D mahjong-cube puzzle: remove pairs of free tiles from floating stacks")
set(CPACK_PACKAGE_DESCRIPTION "A 3D mahjong-cube puzzle played in portrait: 203 levels in eight themes, three tile styles, \
hints, reshuffles, best times and saved games; English and traditional Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
