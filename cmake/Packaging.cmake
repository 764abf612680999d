# The Debian package a player installs: `cpack -G DEB` in a build directory
# packs what `cmake --install` lays out (the game, its desktop entry,
# metainfo, icons and the two tunes) with the packages the game needs at run
# time.
#
# The desktop entry starts the game in the installed tunes folder, a path
# fixed when the build was configured; so the package installs under the
# build's own CMAKE_INSTALL_PREFIX, never another. For a package that
# belongs in /usr, configure with -DCMAKE_INSTALL_PREFIX=/usr.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME rupina)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "rupina")
set(CPACK_PACKAGE_CONTACT "rupina developers <rupina@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Fifteen picture tiles and one empty cell lie on a 4x4 board. Click a tile in the same row or column as the empty cell and the tiles slide toward it. Put every tile in its place to finish the picture of the city's bottled tap water, and the window celebrates with fireworks and music.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(RUPINA_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RUPINA_HOMEPAGE_URL}")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The libraries rupinahp links, at the versions it was built against (the
# packaging tests check this list against the binary), then what it loads at
# run time: the X11 platform plugins and the fonts that stand in for the
# form's faces.
set(rupina_qt_floor "6.4")
set(rupina_package_depends
  "libc6 (>= 2.34)"
  "libgcc-s1 (>= 3.0)"
  "libstdc++6 (>= 11)"
  "libqt6core6 (>= ${rupina_qt_floor})"
  "libqt6gui6 (>= ${rupina_qt_floor})"
  "libqt6widgets6 (>= ${rupina_qt_floor})"
  "libmpg123-0 (>= 1.31)"
  "libpulse0 (>= 16.1)"
  qt6-qpa-plugins
  fonts-noto-cjk
  fonts-rocknroll
  fonts-ipafont-gothic)
list(JOIN rupina_package_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
