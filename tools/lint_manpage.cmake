# Formats the manual page as man would, with every warning on, and fails on
# any message: cmake -DGROFF=groff -DPAGE=doc/zimb.1 -P tools/lint_manpage.cmake
execute_process(COMMAND ${GROFF} -man -ww -z -Tutf8 ${PAGE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "${PAGE} does not format cleanly (status ${status}):\n${out}")
endif()
