# SPDX-License-Identifier: MIT
# The Windows resource script of rupinahp.exe: its version record, icon and
# application manifest. The committed assets/windows/rupina.rc.in names the
# icon and the manifest relative to itself; the build's rupina.rc names them
# by their full paths, so rc.exe and windres both find them. Sets
# RUPINA_WINDOWS_RC to the script's path.
include_guard(GLOBAL)

set(rupina_windows_assets ${PROJECT_SOURCE_DIR}/assets/windows)
string(REPLACE "," "." RUPINA_VERSION_DOTTED "${RUPINA_VERSION_NUMBERS}")
configure_file(${rupina_windows_assets}/rupinahp.exe.manifest
               ${PROJECT_BINARY_DIR}/assets/rupinahp.exe.manifest @ONLY)
set(rupina_rc_in ${rupina_windows_assets}/rupina.rc.in)
file(READ ${rupina_rc_in} rupina_rc_text)
string(REPLACE "../pictures/rupina.ico" "${PROJECT_SOURCE_DIR}/assets/pictures/rupina.ico"
       rupina_rc_text "${rupina_rc_text}")
string(REPLACE "\"rupinahp.exe.manifest\"" "\"${PROJECT_BINARY_DIR}/assets/rupinahp.exe.manifest\""
       rupina_rc_text "${rupina_rc_text}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/assets/rupina.rc CONTENT "${rupina_rc_text}" @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rupina_rc_in}
             ${rupina_windows_assets}/rupinahp.exe.manifest)
set(RUPINA_WINDOWS_RC ${PROJECT_BINARY_DIR}/assets/rupina.rc)
set_property(SOURCE ${RUPINA_WINDOWS_RC} APPEND PROPERTY OBJECT_DEPENDS
             ${PROJECT_BINARY_DIR}/assets/rupinahp.exe.manifest)
