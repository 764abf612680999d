# SPDX-License-Identifier: MIT
# Runs inside the install step (cmake --install, and CPack's, which installs
# under /usr): writes one document for the prefix being installed to and
# installs it. CMAKE_INSTALL_PREFIX here is that prefix, not the build's.
include_guard(GLOBAL)

# rupina_write_document(TEMPLATE NAME DESTINATION plain|gzip)
# Configures TEMPLATE into NAME with the game's installed paths, compresses
# it the way Debian wants (gzip -9n: best, no name, no time stamp, so the same
# input always gives the same bytes), and installs it into DESTINATION under
# the prefix.
function(rupina_write_document template name destination compress)
  set(RUPINA_GAME "${CMAKE_INSTALL_PREFIX}/${RUPINA_GAMEDIR}/rupinahp")
  set(RUPINA_TUNES_DIR "${CMAKE_INSTALL_PREFIX}/${RUPINA_DATADIR}/rupina")
  set(dir "${RUPINA_STAGING}${CMAKE_INSTALL_PREFIX}")
  file(MAKE_DIRECTORY "${dir}")
  configure_file("${template}" "${dir}/${name}" @ONLY)
  set(file "${dir}/${name}")
  if(compress STREQUAL "gzip")
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip ${file} failed: ${status}")
    endif()
    set(file "${file}.gz")
  endif()
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES "${file}")
endfunction()
