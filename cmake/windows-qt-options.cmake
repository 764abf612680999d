# SPDX-License-Identifier: MIT
# The static Qt for Windows that scripts/windows builds: what the game uses
# and no more (Core, Gui, Widgets, the Windows platform plugin, the GIF, ICO
# and JPEG readers), so that its first build stays as short as it can.
macro(rupina_qt_set name value)
  set(${name} ${value} CACHE STRING "" FORCE)
endmacro()

rupina_qt_set(CMAKE_BUILD_TYPE Release)
# -O2 rather than CMake's -O3 for Release: as fast a game, a shorter build.
rupina_qt_set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
rupina_qt_set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
rupina_qt_set(BUILD_SHARED_LIBS OFF)
# The host's Qt 6.4.2 runs moc, rcc and uic for the cross-build.
rupina_qt_set(QT_HOST_PATH /usr)
rupina_qt_set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
rupina_qt_set(QT_BUILD_EXAMPLES OFF)
rupina_qt_set(QT_BUILD_TESTS OFF)
rupina_qt_set(QT_BUILD_BENCHMARKS OFF)
rupina_qt_set(QT_BUILD_TOOLS_WHEN_CROSSCOMPILING OFF)

# Modules the game does not use.
foreach(feature IN ITEMS dbus network sql testlib printsupport concurrent xml
                         opengl opengles2 opengles3 vulkan direct2d freetype
                         fontconfig harfbuzz sessionmanager tabletevent
                         openssl zstd brotli glib icu androiddeployqt
                         windeployqt macdeployqt)
  rupina_qt_set(FEATURE_${feature} OFF)
endforeach()
rupina_qt_set(INPUT_opengl no)

# On Windows there are no system libraries to take: Qt's own copies of zlib,
# PCRE2, libpng and libjpeg go into the static libraries.
foreach(library IN ITEMS zlib pcre2 png jpeg doubleconversion)
  rupina_qt_set(FEATURE_system_${library} OFF)
endforeach()
rupina_qt_set(FEATURE_gif ON)
rupina_qt_set(FEATURE_ico ON)
rupina_qt_set(FEATURE_jpeg ON)
rupina_qt_set(FEATURE_png ON)
