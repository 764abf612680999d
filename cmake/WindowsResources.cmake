# SPDX-License-Identifier: MIT
# The Windows resource script of rupinahp.exe: its version record and icon.
# The committed assets/windows/rupina.rc.in names the icon relative to
# itself; the build's rupina.rc names it by its full path, so rc.exe and
# windres both find it. Sets RUPINA_WINDOWS_RC to the script's path.
include_guard(GLOBAL)

set(rupina_rc_in ${PROJECT_SOURCE_DIR}/assets/windows/rupina.rc.in)
file(READ ${rupina_rc_in} rupina_rc_text)
string(REPLACE "../pictures/rupina.ico" "${PROJECT_SOURCE_DIR}/assets/pictures/rupina.ico"
       rupina_rc_text "${rupina_rc_text}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/assets/rupina.rc CONTENT "${rupina_rc_text}" @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rupina_rc_in})
set(RUPINA_WINDOWS_RC ${PROJECT_BINARY_DIR}/assets/rupina.rc)
