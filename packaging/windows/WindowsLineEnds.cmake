# Copies a text file with Windows' line ends (CR LF on every line, the last one included), so
# that every Notepad shows its lines: kestrune_windows_text(FROM TO).
function(kestrune_windows_text from to)
  file(READ "${from}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  if(NOT text STREQUAL "" AND NOT text MATCHES "\n$")
    string(APPEND text "\n")
  endif()
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${to}" "${text}")
endfunction()

# As a script, for the licences gathered at install time: cmake -DFOLDER=... -P this file
# rewrites every .txt file in FOLDER.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FOLDER)
  file(GLOB_RECURSE texts "${FOLDER}/*.txt")
  foreach(text IN LISTS texts)
    kestrune_windows_text("${text}" "${text}")
  endforeach()
endif()
