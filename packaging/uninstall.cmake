# Removes an installation: every file that share/folivane/installed-files.txt
# (written by the last install rule) lists below $DESTDIR<PREFIX>, then the
# folders the list names as made by the install (lines ending in "/") and
# our own folders, when they became empty. A printer queue that this
# installation's folivane-printer-setup made is taken down first (only for
# a real installation: without DESTDIR, as root).
#
#   cmake -DPREFIX=/usr/local -P packaging/uninstall.cmake   (DESTDIR from the environment)

if(NOT PREFIX)
  message(FATAL_ERROR "uninstall: PREFIX is not set")
endif()
string(REGEX REPLACE "/+$" "" PREFIX "${PREFIX}")
set(root "$ENV{DESTDIR}${PREFIX}")
set(list_file "${root}/share/folivane/installed-files.txt")
if(NOT EXISTS "${list_file}")
  message(FATAL_ERROR "uninstall: ${list_file} is missing: nothing of Folivane is installed under ${root}")
endif()

if("$ENV{DESTDIR}" STREQUAL "" AND EXISTS "${root}/sbin/folivane-printer-setup")
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(backend "/usr/lib/cups/backend/spoolix")
  if(DEFINED ENV{CUPS_SERVERBIN})
    set(backend "$ENV{CUPS_SERVERBIN}/backend/spoolix")
  endif()
  if(uid STREQUAL "0" AND EXISTS "${backend}")
    file(STRINGS "${backend}" spool_line REGEX "^installed_spool=")
    if(spool_line STREQUAL "installed_spool='${PREFIX}/bin/spoolix-spool'")
      execute_process(COMMAND "${root}/sbin/folivane-printer-setup" --remove)
    endif()
  endif()
endif()

file(STRINGS "${list_file}" lines)
set(files)
set(made)
foreach(line IN LISTS lines)
  # Only plain paths below the prefix.
  if(line MATCHES "(^|/)\\.\\.(/|$)" OR line MATCHES "^/" OR line STREQUAL "" OR line STREQUAL "/")
    continue()
  endif()
  if(line MATCHES "/$")
    string(REGEX REPLACE "/+$" "" line "${line}")
    list(APPEND made "${line}")
  else()
    list(APPEND files "${line}")
  endif()
endforeach()

set(folders)
foreach(relative IN LISTS files)
  set(path "${root}/${relative}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
      continue()
    endif()
    file(REMOVE "${path}")
    message(STATUS "Removed: ${path}")
  endif()
  get_filename_component(folder "${relative}" DIRECTORY)
  while(folder)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()

# The MIME database forgets FDF and XFDF: built again from what is left, or
# gone with share/mime when the install made that folder and nothing else
# is described there.
set(mime "${root}/share/mime")
if(IS_DIRECTORY "${mime}" AND NOT IS_SYMLINK "${mime}")
  file(GLOB described "${mime}/packages/*")
  list(FIND made "share/mime" mime_made)
  if(NOT described AND NOT mime_made EQUAL -1)
    file(GLOB generated LIST_DIRECTORIES true "${mime}/*")
    list(FILTER generated EXCLUDE REGEX "/packages$")
    if(generated)
      file(REMOVE_RECURSE ${generated})
    endif()
  else()
    find_program(update_mime update-mime-database)
    if(update_mime)
      execute_process(COMMAND "${update_mime}" "${mime}" OUTPUT_QUIET ERROR_QUIET)
    endif()
  endif()
endif()

# Deepest folders first; a folder goes only when nothing is left in it and
# the install made it, or it is one of our own (lib/folivane, share/folivane,
# share/doc/folivane and what is below them). A folder that was there before
# (bin, lib, share/man, ...) stays, empty or not; a link is never followed.
list(APPEND folders ${made})
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  list(FIND made "${folder}" index)
  if(index EQUAL -1 AND NOT folder MATCHES "^(lib/folivane|share/folivane|share/doc/folivane)(/|$)")
    continue()
  endif()
  set(path "${root}/${folder}")
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(GLOB left "${path}/*" "${path}/.*")
    if(NOT left)
      file(REMOVE_RECURSE "${path}")
      message(STATUS "Removed: ${path}/")
    endif()
  endif()
endforeach()
