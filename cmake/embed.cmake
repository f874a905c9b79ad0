# Turns text files into a C++ header of NUL-terminated char arrays, so that files kept as
# themselves in the sources (the HTML page's script, style and frame) are built into Vexa.
#   cmake -DOUT=header.h -DENTRIES="name=file;name=file" -P embed.cmake
set(text "// Generated at build time from ${ENTRIES}; edit those files instead.\n#pragma once\n")
foreach(entry ${ENTRIES})
  string(REGEX REPLACE "=.*" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" file "${entry}")
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  # Break the array into lines of 16 bytes for compilers' and editors' sake.
  string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n" bytes "${bytes}")
  string(APPEND text "inline constexpr char ${name}[] = {\n${bytes}'\\0'};\n")
endforeach()
# Rewritten only when changed, so that an unchanged page does not rebuild its users.
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
