# SPDX-License-Identifier: MIT
# What both of the game's own Qt builds leave out of Core, Gui and Widgets
# (cmake/windows-qt-options.cmake and cmake/web-qt-options.cmake include
# it; scripts/qt.sh stamps both with it). Each then takes back what its
# system needs.
#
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
