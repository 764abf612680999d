# SPDX-License-Identifier: MIT
# The Debian package a player installs: `cpack -G DEB` in a build directory
# (or `scripts/package`, which builds one) packs what `cmake --install` lays
# out: the game in /usr/games, its desktop entry, metainfo, icons, manual page,
# copyright and changelog, and the two tunes.
#
# The package installs under /usr whatever prefix the build was configured
# with: the files that name installed folders (the desktop entry, the manual
# page) are written during the install step for the prefix CPack installs to
# (packaging/InstallDocument.cmake).
include_guard(GLOBAL)

set(CPACK_PACKAGE_NAME rupina)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${RUPINA_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "The rupina developers <rupina@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding picture puzzle of the city's bottled tap water")
# CPack puts each line of this, as it is, under the summary: keep them within
# 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Fifteen picture tiles and one empty cell lie on a 4x4 board. Click a tile
in the same row or column as the empty cell and the tiles slide toward it.
Put every tile in its place to finish the picture of ルピナ, the city's
bottled tap water, and the window celebrates with fireworks and music.
The game is in Japanese and is played with the mouse alone.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(RUPINA_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RUPINA_HOMEPAGE_URL}")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Depends: the libraries the game links, with the versions their symbols
# need, as dpkg-shlibdeps (dpkg-dev) reads them off the binary; then the
# packages of the Qt plugins the game loads without linking them: the X11
# platform plugin that opens its window and the readers of its JPEG, GIF and
# ICO pictures. Which package holds a plugin differs between releases (Debian
# 12 keeps all four in libqt6gui6, elsewhere the X11 one is in
# qt6-qpa-plugins), so dpkg is asked about the very files this build uses; a
# package that also holds a library the game links is named by dpkg-shlibdeps
# already. Last, the sound player's libraries (below).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(rupina_loaded_at_run_time)
find_program(RUPINA_DPKG_QUERY dpkg-query)
function(rupina_package_of file out)
  set(${out} "" PARENT_SCOPE)
  if(RUPINA_DPKG_QUERY AND file)
    execute_process(COMMAND ${RUPINA_DPKG_QUERY} -S ${file}
                    OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND owner MATCHES "^([^:,]+)")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
  endif()
endfunction()
if(TARGET Qt6::Gui)
  set(rupina_linked_packages)
  foreach(library Core Gui Widgets)
    get_target_property(file Qt6::${library} LOCATION)
    get_filename_component(file "${file}" REALPATH)
    rupina_package_of("${file}" owner)
    list(APPEND rupina_linked_packages ${owner})
  endforeach()
  foreach(plugin QXcbIntegrationPlugin QJpegPlugin QGifPlugin QICOPlugin)
    # Qt on Debian does not import its plugins' targets by itself.
    if(NOT TARGET Qt6::${plugin})
      include(${Qt6Gui_DIR}/Qt6${plugin}Config.cmake OPTIONAL)
    endif()
    set(owner "")
    if(TARGET Qt6::${plugin})
      get_target_property(file Qt6::${plugin} LOCATION)
      rupina_package_of("${file}" owner)
    endif()
    if(NOT owner)
      message(WARNING "Cannot tell which package holds Qt's ${plugin}: the package will not depend on it")
    elseif(NOT owner IN_LIST rupina_linked_packages)
      list(APPEND rupina_loaded_at_run_time ${owner})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES rupina_loaded_at_run_time)
endif()
# The sound player's libraries, which the game opens when the first tune
# plays rather than linking them (platform/src/linux/sound_libraries.cpp), so
# dpkg-shlibdeps cannot see them.
foreach(soname libmpg123.so.0 libpulse.so.0)
  string(MAKE_C_IDENTIFIER "RUPINA_FILE_${soname}" variable)
  find_library(${variable} NAMES ${soname})
  set(owner "")
  if(${variable})
    get_filename_component(file "${${variable}}" REALPATH)
    rupina_package_of("${file}" owner)
  endif()
  if(owner)
    list(APPEND rupina_loaded_at_run_time ${owner})
  else()
    message(WARNING "Cannot tell which package holds ${soname}: the package will not depend on it")
  endif()
endforeach()
list(JOIN rupina_loaded_at_run_time ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

# The package's folders are 0755 whoever builds it: an ordinary user's umask
# (002 on Debian, where each user has a group of their own) would make them
# 0775, which lintian rejects.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
