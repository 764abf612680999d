# SPDX-License-Identifier: MIT
# The author's home page is opened by the browser as given, so only an ordinary
# web address may be built in: http or https, a host, and no characters that
# would need quoting in the generated source or could be read as an option.
function(rupina_check_home_page_url url)
  string(TOLOWER "${url}" lowered)
  if(NOT lowered MATCHES "^https?://[^/?# \t\"\\\\]+")
    message(FATAL_ERROR "RUPINA_HOMEPAGE_URL must be an http:// or https:// address, got '${url}'")
  endif()
  if(url MATCHES "[ \t\r\n\"\\\\<>`{}|^]")
    message(FATAL_ERROR "RUPINA_HOMEPAGE_URL contains characters not allowed in an address: '${url}'")
  endif()
endfunction()

# Lets the configuration check be tried alone: cmake -DRUPINA_HOMEPAGE_URL=... -P HomePageUrl.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  rupina_check_home_page_url("${RUPINA_HOMEPAGE_URL}")
  message(STATUS "home page address accepted: ${RUPINA_HOMEPAGE_URL}")
endif()
