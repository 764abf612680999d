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

# Inside Core, Gui and Widgets, whatever the game never reaches. Its window
# is one QWidget that draws its own pictures and labels, two push buttons
# (one drawn by Fusion, the other in the Windows look), and a hidden line
# edit; it reads JPEG, GIF and ICO pictures (PNG inside the icon) and its
# own fonts, and opens its home page through the shell, not Qt. So out go:
# processes, shared memory, file watching, XML, the MIME database, time
# zones, extra calendars, item models, regular expressions (and with them
# Qt's copy of PCRE2); rich text, Markdown, ODF, CSS and
# PDF; undo stacks, QMovie and QPicture, the system tray and What's This;
# the BMP, PPM and XBM readers; style sheets; and every widget and dialog
# that neither the game shows nor the Windows look asks for.
#
# Kept on purpose: accessibility (a screen reader still reads the buttons),
# input methods (the line edit), animation (the Windows look of the restart
# button), settings and plugin loading (Qt's own start-up).
#
# Kept only because Qt 6.4.2 does not build without them (a static link
# takes in none of their code unless something calls it):
# - drag and drop, with the XPM reader its cursors need: QApplication's
#   event dispatch does not compile without it;
# - the clipboard: the Windows platform plugin does not compile without it;
# - the tool button, and the button group with the group box it needs: the
#   line edit and the buttons do not compile without them;
# - the message box, with the dialog, button box and check box it is made
#   of: accessibility does not compile without it;
# - the item views, menus, tool and menu bars, tabs, sliders, scroll bars,
#   spin and combo boxes, radio buttons, progress bars, dock widgets, rubber
#   bands, the text edit, tool tips, the form layout, the wizard, the
#   stacked widget (for tabs) and validators (for spin boxes): the
#   Windows look (the windowsvista style, which draws the restart button as
#   Windows draws its own) does not compile without them.
foreach(feature IN ITEMS
        # Core
        process sharedmemory systemsemaphore filesystemwatcher xmlstream
        xmlstreamreader xmlstreamwriter mimetype timezone commandlineparser
        jalalicalendar hijricalendar islamiccivilcalendar proxymodel
        sortfilterproxymodel identityproxymodel transposeproxymodel
        concatenatetablesproxymodel stringlistmodel gestures regularexpression
        pcre2
        # Gui
        texthtmlparser textmarkdownreader textmarkdownwriter textodfwriter
        cssparser pdf picture movie standarditemmodel filesystemmodel
        undocommand undostack undogroup systemtrayicon whatsthis
        desktopservices image_heuristic_mask image_text imageformat_bmp
        imageformat_ppm imageformat_xbm
        # Widgets
        style_stylesheet effects commandlinkbutton datetimeedit
        textbrowser splashscreen splitter lcdnumber toolbox mdiarea statusbar
        dial scroller graphicsview graphicseffect syntaxhighlighter sizegrip
        calendarwidget keysequenceedit colordialog filedialog fontdialog
        progressdialog inputdialog errormessage datawidgetmapper columnview
        fontcombobox completer fscompleter undoview statustip)
  rupina_qt_set(FEATURE_${feature} OFF)
endforeach()

# On Windows there are no system libraries to take: Qt's own copies of zlib,
# libpng and libjpeg go into the static libraries.
foreach(library IN ITEMS zlib pcre2 png jpeg doubleconversion)
  rupina_qt_set(FEATURE_system_${library} OFF)
endforeach()
rupina_qt_set(FEATURE_gif ON)
rupina_qt_set(FEATURE_ico ON)
rupina_qt_set(FEATURE_jpeg ON)
rupina_qt_set(FEATURE_png ON)
