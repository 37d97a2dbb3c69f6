# Renders the manual page as man would and fails on text the formatter left
# unread: every section must come out under its heading, with no escape in
# it (\f, \(, \*, \[) and no residue of a font change that lost its backslash
# (fBEsc, or BEsc,CP where \fBEsc,C\fP was meant).
#   cmake -DGROFF=groff -DPAGE=doc/zimb.1 -P tools/check_manpage_text.cmake
# Long lines and no hyphenation, so that no word is broken across lines.
execute_process(COMMAND ${GROFF} -man -Tutf8 -rLL=200n -rHY=0 -P-c -P-b -P-u ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PAGE} does not format (status ${status}):\n${err}")
endif()

set(problems "")
# A control character in the source (a form feed where "\\f" was meant) is
# dropped by the formatter without a word: the page holds none but tabs.
file(READ ${PAGE} source HEX)
string(REGEX MATCHALL "(..)" bytes "${source}")
set(line 1)
foreach(byte IN LISTS bytes)
  if(byte STREQUAL "0a")
    math(EXPR line "${line} + 1")
  elseif(byte MATCHES "^(0[0-8b-f]|1.|7f)$")
    string(APPEND problems "line ${line} of the source holds the control character 0x${byte}\n")
  endif()
endforeach()

file(STRINGS ${PAGE} headings REGEX "^\\.SH ")
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "^\\.SH +\"?([^\"]*)\"?$" "\\1" name "${heading}")
  string(FIND "${out}" "\n${name}\n" at)
  if(at EQUAL -1)
    string(APPEND problems "section ${name} is not rendered under its heading\n")
  endif()
endforeach()

# One rendered line at a time, so that each problem names its line.
string(REPLACE ";" "\\;" out "${out}")
string(REPLACE "\n" ";" lines "${out}")
set(residue "\\\\[f(*[]|(^|[^A-Za-z])f[BIPR]|(^|[^A-Za-z])[BIR](Esc|Ctl|Sh|Alt)[-,]|[,-][A-Z]P([^A-Za-z]|$)")
foreach(line IN LISTS lines)
  if(line MATCHES "${residue}")
    string(STRIP "${line}" shown)
    string(APPEND problems "left unread (\"${CMAKE_MATCH_0}\"): ${shown}\n")
  endif()
endforeach()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${PAGE} renders with text the formatter did not read:\n${problems}")
endif()
