# Writes the program's desktop entry from settings with and without a Facebook application id
# (and with ids that would break the entry's lines) and checks the MimeType line of each.
# Run as: cmake -DSOURCE_DIR=<tree> -DWORK=<scratch folder> -P CheckDesktopEntry.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(faults "")

# name: the case; key: the plist's FacebookAppID entry; expected: the MimeType line, or
# "refused" when no entry may be written.
function(check name key expected)
  file(WRITE "${WORK}/${name}.plist"
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "\t<key>SoundsPath</key>\n\t<string>x</string>\n\t${key}\n</dict>\n</plist>\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DCONFIG=${WORK}/${name}.plist
      -DTEMPLATE=${SOURCE_DIR}/app/program/orvelle.desktop.in -DOUTPUT=${WORK}/${name}.desktop
      -P ${SOURCE_DIR}/app/program/DesktopEntry.cmake
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(expected STREQUAL "refused")
    if(status EQUAL 0 OR EXISTS "${WORK}/${name}.desktop")
      set(faults "${faults}\n${name}: the entry was written" PARENT_SCOPE)
    endif()
    return()
  endif()
  if(NOT status EQUAL 0)
    set(faults "${faults}\n${name}: the entry was refused" PARENT_SCOPE)
    return()
  endif()
  file(READ "${WORK}/${name}.desktop" text)
  string(REGEX MATCH "\nMimeType=[^\n]*" mime "${text}")
  string(REGEX MATCH "\nExec=[^\n]*" exec "${text}")
  if(NOT mime STREQUAL "\n${expected}" OR NOT exec STREQUAL "\nExec=orvelle %u")
    set(faults "${faults}\n${name}: \"${mime}\" (${exec}) in place of \"${expected}\"" PARENT_SCOPE)
  endif()
endfunction()

check(digits "<key>FacebookAppID</key>\n\t<string>123456</string>"
  "MimeType=application/x-tbkx;x-scheme-handler/fb123456;")
check(empty "<key>FacebookAppID</key>\n\t<string></string>" "MimeType=application/x-tbkx;")
check(absent "" "MimeType=application/x-tbkx;")
check(separator "<key>FacebookAppID</key>\n\t<string>12;x-scheme-handler/http</string>" refused)
check(newline "<key>FacebookAppID</key>\n\t<string>12\nExec=evil</string>" refused)

if(faults)
  message(FATAL_ERROR "${faults}")
endif()
