# Installs the build into a scratch prefix and checks what landed there: the
# program (which must answer --version from its new place), the manual page,
# the example bindings file and the licence, each a copy of what the tree holds.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DSOURCE_DIR=... -DVERSION=... -P tools/check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

foreach(installed IN ITEMS bin/zimb share/man/man1/zimb.1 share/doc/zimb/zimbrc.example share/doc/zimb/LICENSE)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "${installed} is not installed under ${PREFIX}:\n${out}")
  endif()
endforeach()

foreach(pair IN ITEMS "doc/zimb.1=share/man/man1/zimb.1" "doc/zimbrc.example=share/doc/zimb/zimbrc.example"
                     "LICENSE=share/doc/zimb/LICENSE")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 installed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE_DIR}/${source} ${PREFIX}/${installed}
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${PREFIX}/${installed} is not a copy of ${source}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/zimb --version
  RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE err)
string(REGEX MATCH "^[^\n]*\n" first_line "${version}")
if(NOT status EQUAL 0 OR NOT first_line STREQUAL "zimb ${VERSION}\n")
  message(FATAL_ERROR "the installed zimb --version gave status ${status}, output '${version}' ${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
