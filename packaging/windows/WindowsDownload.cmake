# SPDX-License-Identifier: MIT
# What a Windows player downloads, made from one program target:
#
#   rupina-<version>-windows.zip  one folder rupina/ to unpack and play in:
#                                 the program, its two tunes, the licences
#                                 and a short README.txt
#   rupina-<version>-setup.exe    the same files installed for the user
#                                 alone, with a Start-menu shortcut and an
#                                 uninstaller (needs makensis, from nsis)
#
# The game's build makes them from rupinahp; the suite makes them from a
# small stand-in program (the game needs the static Qt), so that their
# layout and the installer are checked on every run. The version in both
# names and records is the project's.
include_guard(GLOBAL)

set(RUPINA_WINDOWS_DOWNLOAD_DIR ${CMAKE_CURRENT_LIST_DIR})

# rupina_windows_download(<program target> <output folder>)
# Sets RUPINA_WINDOWS_ZIP and, where makensis is found, RUPINA_WINDOWS_SETUP
# in the caller's scope to the files' paths.
# The zip is packed by make_zip.py, so that every build of one commit gives
# the same bytes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(rupina_windows_download program out_dir)
  set(here ${RUPINA_WINDOWS_DOWNLOAD_DIR})
  set(text_dir ${CMAKE_CURRENT_BINARY_DIR}/download-text)
  set(stage ${CMAKE_CURRENT_BINARY_DIR}/download-stage/rupina)
  set(zip ${out_dir}/rupina-${RUPINA_VERSION_TEXT}-windows.zip)
  set(setup_name rupina-${RUPINA_VERSION_TEXT}-setup.exe)
  set(setup ${out_dir}/${setup_name})

  # The texts as Windows' Notepad shows them best: CRLF line ends.
  set(texts
      "${PROJECT_SOURCE_DIR}/LICENSE=LICENSE.txt"
      "${PROJECT_SOURCE_DIR}/assets/fonts/rupina-gothic-LICENSE.txt=rupina-gothic-LICENSE.txt"
      "${PROJECT_SOURCE_DIR}/assets/fonts/rupina-pop-LICENSE.txt=rupina-pop-LICENSE.txt")
  set(text_files)
  foreach(entry IN LISTS texts)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 from)
    list(GET entry 1 name)
    file(READ ${from} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    file(CONFIGURE OUTPUT ${text_dir}/${name} CONTENT "${content}" @ONLY)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${from})
    list(APPEND text_files ${text_dir}/${name})
  endforeach()
  configure_file(${here}/README.txt.in ${text_dir}/README.txt @ONLY NEWLINE_STYLE CRLF)
  list(APPEND text_files ${text_dir}/README.txt)

  set(tunes ${PROJECT_SOURCE_DIR}/assets/sounds/game.mp3
            ${PROJECT_SOURCE_DIR}/assets/sounds/seikou.mp3)
  set(names rupinahp.exe game.mp3 seikou.mp3)
  foreach(file IN LISTS text_files)
    get_filename_component(name ${file} NAME)
    list(APPEND names ${name})
  endforeach()

  # Staged afresh each time, so that the zip holds exactly these files.
  file(MAKE_DIRECTORY ${stage}/..)
  add_custom_command(
    OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage} ${out_dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${stage}/rupinahp.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${tunes} ${text_files} ${stage}
    COMMAND ${Python3_EXECUTABLE} ${here}/make_zip.py ${zip} ${stage} ${PROJECT_SOURCE_DIR}
    WORKING_DIRECTORY ${stage}/..
    DEPENDS ${program} ${tunes} ${text_files} ${here}/make_zip.py
    COMMENT "Packing ${zip}"
    VERBATIM)
  set(outputs ${zip})

  find_program(RUPINA_MAKENSIS makensis)
  if(RUPINA_MAKENSIS)
    string(REPLACE "," "." RUPINA_VERSION_DOTTED "${RUPINA_VERSION_NUMBERS}")
    set(RUPINA_SETUP_FILE ${setup})
    set(RUPINA_SETUP_NAME ${setup_name})
    set(RUPINA_ICON ${PROJECT_SOURCE_DIR}/assets/pictures/rupina.ico)
    set(RUPINA_SETUP_FILES)
    set(RUPINA_UNINSTALL_FILES)
    foreach(name IN LISTS names)
      string(APPEND RUPINA_SETUP_FILES "  File \"${stage}/${name}\"\n")
      string(APPEND RUPINA_UNINSTALL_FILES "  Delete \"$INSTDIR\\${name}\"\n")
    endforeach()
    configure_file(${here}/rupina.nsi.in ${CMAKE_CURRENT_BINARY_DIR}/rupina.nsi @ONLY)
    add_custom_command(
      OUTPUT ${setup}
      COMMAND ${RUPINA_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${CMAKE_CURRENT_BINARY_DIR}/rupina.nsi
      DEPENDS ${zip} ${CMAKE_CURRENT_BINARY_DIR}/rupina.nsi ${RUPINA_ICON}
      COMMENT "Making the installer ${setup}"
      VERBATIM)
    list(APPEND outputs ${setup})
    set(RUPINA_WINDOWS_SETUP ${setup} PARENT_SCOPE)
  else()
    message(WARNING "makensis (nsis) missing: no Windows installer is made")
  endif()
  add_custom_target(${program}_download ALL DEPENDS ${outputs})
  set(RUPINA_WINDOWS_ZIP ${zip} PARENT_SCOPE)
endfunction()
