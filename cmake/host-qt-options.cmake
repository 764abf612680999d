# SPDX-License-Identifier: MIT
# The Qt tools for this machine that the cross-built Qts and the games built
# against them run (scripts/qt.sh): moc, rcc, uic, qvkgen, qtpaths, tracegen
# and qlalr, with the CMake packages that find them (QT_HOST_PATH). Made
# from the same source as the Qt they serve, so that moc writes code that Qt
# compiles whatever Debian release builds it. Only Core is built: the tools
# need nothing else, and uic and qvkgen are built even without Gui.
macro(rupina_qt_set name value)
  set(${name} ${value} CACHE STRING "" FORCE)
endmacro()

rupina_qt_set(CMAKE_BUILD_TYPE Release)
rupina_qt_set(QT_BUILD_EXAMPLES OFF)
rupina_qt_set(QT_BUILD_TESTS OFF)
rupina_qt_set(QT_BUILD_BENCHMARKS OFF)

foreach(feature IN ITEMS gui widgets dbus network sql testlib printsupport
                         concurrent xml opengl glib icu zstd brotli openssl
                         libudev journald slog2 lttng etw androiddeployqt
                         macdeployqt windeployqt)
  rupina_qt_set(FEATURE_${feature} OFF)
endforeach()

# Qt's own copies rather than the machine's, so that no development package
# is needed and every machine builds the same tools.
foreach(library IN ITEMS zlib pcre2 doubleconversion libb2)
  rupina_qt_set(FEATURE_system_${library} OFF)
endforeach()
