# SPDX-License-Identifier: MIT
# The static Qt for WebAssembly that scripts/web builds: the Windows list
# (cmake/windows-qt-options.cmake says why each piece goes) with what only
# Windows has dropped, and what a browser asks for in its place. Every byte
# of it is downloaded before the game's first frame, so it is as small as
# the game allows.
macro(rupina_qt_set name value)
  set(${name} ${value} CACHE STRING "" FORCE)
endmacro()

rupina_qt_set(CMAKE_BUILD_TYPE Release)
rupina_qt_set(FEATURE_optimize_size ON)
rupina_qt_set(BUILD_SHARED_LIBS OFF)
rupina_qt_set(QT_BUILD_EXAMPLES OFF)
rupina_qt_set(QT_BUILD_TESTS OFF)
rupina_qt_set(QT_BUILD_BENCHMARKS OFF)
rupina_qt_set(QT_BUILD_TOOLS_WHEN_CROSSCOMPILING OFF)

# A page has one thread unless the site sends the cross-origin isolation
# headers that shared memory needs; the game needs no second thread, and a
# site owner then needs no special headers.
rupina_qt_set(FEATURE_thread OFF)

# Qt 6.4's browser platform draws every window through WebGL, so OpenGL ES 2
# stays; the rest of the GL family goes.
rupina_qt_set(INPUT_opengl es2)
foreach(feature IN ITEMS dbus network sql testlib printsupport concurrent xml
                         opengles3 vulkan fontconfig harfbuzz sessionmanager
                         tabletevent openssl zstd brotli glib icu)
  rupina_qt_set(FEATURE_${feature} OFF)
endforeach()
# The browser has no fonts to lend: Qt reads the game's own faces itself.
rupina_qt_set(FEATURE_freetype ON)

# Inside Core, Gui and Widgets, what the game never reaches: the list the
# Windows build leaves out too. Taken back here: the desktop services,
# through which 作者HP opens the home page in a new tab of the browser.
include(${CMAKE_CURRENT_LIST_DIR}/qt-trimmed-features.cmake)
rupina_qt_set(FEATURE_desktopservices ON)
# Qt 6.4's page platform has no bridge to a screen reader (the browser's
# accessibility tree is not fed), so Qt's accessibility would be code no one
# reaches, downloaded before every first frame.
rupina_qt_set(FEATURE_accessibility OFF)
# A page's Qt draws in Fusion (its theme asks for nothing else, and the game
# asks for Fusion by name for the coloured button). The Windows look would
# still come along, through the style factory that names it.
rupina_qt_set(FEATURE_style_windows OFF)

# A browser has no system libraries either: Qt's own copies go in.
foreach(library IN ITEMS zlib pcre2 png jpeg doubleconversion freetype)
  rupina_qt_set(FEATURE_system_${library} OFF)
endforeach()
rupina_qt_set(FEATURE_gif ON)
rupina_qt_set(FEATURE_ico ON)
rupina_qt_set(FEATURE_jpeg ON)
rupina_qt_set(FEATURE_png ON)
