# Run by cpack on its staging tree: adds the files Debian wants beside every package (the
# copyright, the compressed changelog and the lintian overrides). They belong to the package
# only, so a plain installation does not get them.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/quillmark")
file(MAKE_DIRECTORY "${doc}" "${root}/share/lintian/overrides")
file(COPY_FILE "${CPACK_QUILLMARK_COPYRIGHT}" "${doc}/copyright")
file(COPY_FILE "${CPACK_QUILLMARK_LINTIAN_OVERRIDES}" "${root}/share/lintian/overrides/quillmark")
file(COPY_FILE "${CPACK_QUILLMARK_CHANGELOG}" "${doc}/changelog.Debian")
# gzip -9n: no name or time stamp, so the package is reproducible.
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  execute_process(COMMAND "${GZIP_PROGRAM}" -9nf "${doc}/changelog.Debian" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${doc}/changelog.Debian")
  endif()
endif()
# The staging tree keeps the modes of the build tree; a package wants 0644 and 0755.
file(CHMOD_RECURSE "${doc}" "${root}/share/lintian" FILE_PERMISSIONS OWNER_READ OWNER_WRITE
     GROUP_READ WORLD_READ DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
