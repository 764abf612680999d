# SPDX-License-Identifier: MIT
# Read by the puzzles' configuration (CMAKE_PROJECT_INCLUDE) when
# build-sgt-fifteen builds them for the web. Every puzzle links the same two
# JavaScript files, and emscripten's own helper for that makes one tracking
# file per JavaScript file for the whole build, claimed by every puzzle:
# Ninja refuses a file two rules make. Here each target takes the files as
# plain link options, relinking when they change, which is all the helper is
# for.
function(em_add_tracked_link_flag target flagname)
  foreach(jsFileList ${ARGN})
    foreach(jsfile ${jsFileList})
      get_filename_component(absolute "${jsfile}" ABSOLUTE)
      target_link_options(${target} PRIVATE "SHELL:${flagname} ${absolute}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${absolute}")
    endforeach()
  endforeach()
endfunction()
