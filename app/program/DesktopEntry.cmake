# Writes the program's desktop entry from its template: besides the migration documents it
# opens the Facebook login's return, "fb<FacebookAppID>://authorize…", so that a browser's web
# login comes back to the program. The application id is read from the bundle's Config.plist;
# with none set the entry names no such scheme.
# Run as: cmake -DCONFIG=<Config.plist> -DTEMPLATE=<orvelle.desktop.in> -DOUTPUT=<file> -P DesktopEntry.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${CONFIG}" config)
set(app_id "")
if(config MATCHES "<key>FacebookAppID</key>[ \t\r\n]*<string>([^<]*)</string>")
  set(app_id "${CMAKE_MATCH_1}")
endif()
set(FACEBOOK_RETURN_TYPE "")
if(NOT app_id STREQUAL "")
  # The id becomes part of a scheme name and of the entry's MimeType line.
  if(NOT app_id MATCHES "^[A-Za-z0-9]+$")
    message(FATAL_ERROR "FacebookAppID in ${CONFIG} is \"${app_id}\": only letters and digits make a scheme")
  endif()
  set(FACEBOOK_RETURN_TYPE "x-scheme-handler/fb${app_id};")
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
