# SPDX-License-Identifier: MIT
# The static Qt for Windows that scripts/windows builds (through
# scripts/qt.sh, which applies scripts/qt-patches/common and
# scripts/qt-patches/windows to its source first): what the game uses
# and no more (Core, Gui, Widgets, the Windows platform plugin, the GIF, ICO
# and JPEG readers), so that its first build stays as short as it can.
macro(rupina_qt_set name value)
  set(${name} ${value} CACHE STRING "" FORCE)
endmacro()

rupina_qt_set(CMAKE_BUILD_TYPE Release)
# Smaller rather than faster: the game draws a few pictures and a line of
# text at a time, and every byte of Qt is in the one program a player
# downloads. Qt puts -Os in place of its -O2 when asked this way. Qt's
# static libraries are always built with a section per function and per
# datum, and programs linked against them drop the unused ones.
rupina_qt_set(FEATURE_optimize_size ON)
rupina_qt_set(BUILD_SHARED_LIBS OFF)
# A Qt that finds its own folder from the program at run time, rather than
# one that names the folder it was installed in here: that name is this
# checkout's, and would make every checkout's game a different download.
# (The game is one file and asks Qt for no folder of its own.)
rupina_qt_set(FEATURE_relocatable ON)
# moc, rcc and uic for the cross-build are the host tools scripts/qt.sh
# builds from the same source; it names them (QT_HOST_PATH).
rupina_qt_set(QT_BUILD_EXAMPLES OFF)
rupina_qt_set(QT_BUILD_TESTS OFF)
rupina_qt_set(QT_BUILD_BENCHMARKS OFF)
rupina_qt_set(QT_BUILD_TOOLS_WHEN_CROSSCOMPILING OFF)

# Modules and features the game does not use.
foreach(feature IN ITEMS dbus network sql testlib printsupport concurrent xml
                         opengl opengles2 opengles3 vulkan direct2d freetype
                         fontconfig harfbuzz sessionmanager tabletevent
                         openssl zstd brotli glib icu androiddeployqt
                         windeployqt macdeployqt)
  rupina_qt_set(FEATURE_${feature} OFF)
endforeach()
rupina_qt_set(INPUT_opengl no)

# Inside Core, Gui and Widgets, whatever the game never reaches: the list
# both builds share.
include(${CMAKE_CURRENT_LIST_DIR}/qt-trimmed-features.cmake)

# On Windows there are no system libraries to take: Qt's own copies of zlib,
# libpng and libjpeg go into the static libraries.
foreach(library IN ITEMS zlib pcre2 png jpeg doubleconversion)
  rupina_qt_set(FEATURE_system_${library} OFF)
endforeach()
rupina_qt_set(FEATURE_gif ON)
rupina_qt_set(FEATURE_ico ON)
rupina_qt_set(FEATURE_jpeg ON)
rupina_qt_set(FEATURE_png ON)
