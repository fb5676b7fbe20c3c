# Run by CPack on the staged tree before the Debian package is made: drops
# the list of installed files (it belongs to `make install`) and the MIME
# caches that the install built beside share/mime/packages.
file(GLOB_RECURSE fv_lists "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/folivane/installed-files.txt")
if(fv_lists)
  file(REMOVE ${fv_lists})
endif()
file(GLOB fv_mime_folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/mime"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/share/mime")
foreach(fv_mime IN LISTS fv_mime_folders)
  file(GLOB fv_generated LIST_DIRECTORIES true "${fv_mime}/*")
  list(FILTER fv_generated EXCLUDE REGEX "/packages$")
  if(fv_generated)
    file(REMOVE_RECURSE ${fv_generated})
  endif()
endforeach()
