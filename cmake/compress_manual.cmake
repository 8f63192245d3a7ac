# Run by cpack on its staging tree: compresses the manual page with gzip -9n (no name or time
# stamp, so the package is reproducible). Without gzip the page stays uncompressed.
find_program(GZIP_PROGRAM gzip)
if(NOT GZIP_PROGRAM)
  return()
endif()
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/quillmark.1")
list(FILTER pages INCLUDE REGEX "/man1/quillmark\\.1$")
foreach(page IN LISTS pages)
  execute_process(COMMAND "${GZIP_PROGRAM}" -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()
