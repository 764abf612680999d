# SPDX-License-Identifier: MIT
# The author's home page is built into the game as a C++ string, and the
# compiler holds it to the game's one rule for a web address (isWebAddress in
# platform/include/rupina/platform/web_address.hpp, by a static_assert in
# src/home_page_url.cpp.in). Only what would change the string before the
# rule sees it is CMake's to refuse: a quote, a backslash (an escape) or a
# control character.
function(rupina_check_home_page_url url)
  string(ASCII 127 delete)
  if(url MATCHES "[\"\\\\\t\r\n${delete}]")
    message(FATAL_ERROR "RUPINA_HOMEPAGE_URL contains characters not allowed in an address: '${url}'")
  endif()
endfunction()

# Lets the whole check be tried alone, the compiler's part included:
#   cmake -DRUPINA_HOMEPAGE_URL=... -DRUPINA_CXX=c++ -P HomePageUrl.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  rupina_check_home_page_url("${RUPINA_HOMEPAGE_URL}")
  get_filename_component(platform_dir "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
  string(RANDOM LENGTH 12 tag)
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/rupina-home-page-${tag}")
  configure_file(${platform_dir}/src/home_page_url.cpp.in ${scratch}/home_page_url.cpp @ONLY)
  execute_process(
    COMMAND ${RUPINA_CXX} -std=c++20 -fsyntax-only -I${platform_dir}/include
            ${scratch}/home_page_url.cpp
    RESULT_VARIABLE compiled ERROR_VARIABLE said OUTPUT_VARIABLE said)
  file(REMOVE_RECURSE ${scratch})
  if(NOT compiled EQUAL 0)
    message(FATAL_ERROR "the home page address was refused: ${said}")
  endif()
  message(STATUS "home page address accepted: ${RUPINA_HOMEPAGE_URL}")
endif()
