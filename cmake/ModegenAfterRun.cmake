# cmake -D DEPFILE=<file> -D STAMP=<file> -D OUTPUT=<file> [-D ANCHOR=<file>]
#       -P ModegenAfterRun.cmake
#
# Run by modegen_generate_headers after each successful run of mcgen. Writes
# OUTPUT: mcgen's dependency file DEPFILE with STAMP as its only target, since
# Ninja accepts in a dependency file only targets that the build declares, and
# the build declares the stamp alone, not the headers. Creates ANCHOR, with
# Ninja, when it is missing (after a clean), and leaves it alone otherwise.
cmake_minimum_required(VERSION 3.20)
file(READ "${DEPFILE}" text)
# The targets end at the first colon that is not escaped and is followed by a
# blank, a line end or the end of the text.
set(rest "${text}")
set(prerequisites "")
while(TRUE)
  string(FIND "${rest}" ":" colon)
  if(colon EQUAL -1)
    message(FATAL_ERROR "${DEPFILE}: no ':' after the targets")
  endif()
  math(EXPR after "${colon} + 1")
  string(SUBSTRING "${rest}" ${after} -1 tail)
  set(before "")
  if(colon GREATER 0)
    math(EXPR last "${colon} - 1")
    string(SUBSTRING "${rest}" ${last} 1 before)
  endif()
  if(NOT before STREQUAL "\\" AND (tail STREQUAL "" OR tail MATCHES "^[ \t\r\n\\\\]"))
    set(prerequisites "${tail}")
    break()
  endif()
  set(rest "${tail}")
endwhile()
string(REPLACE "$" "$$" stamp "${STAMP}")
string(REGEX REPLACE "([ #])" "\\\\\\1" stamp "${stamp}")
file(WRITE "${OUTPUT}.tmp" "${stamp}:${prerequisites}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

if(ANCHOR AND NOT EXISTS "${ANCHOR}")
  file(WRITE "${ANCHOR}" "")
endif()
