# Removes an installation: every file that share/folivane/installed-files.txt
# (written by the last install rule) lists below $DESTDIR<PREFIX>, then the
# folders that became empty, up to the prefix. A printer queue that this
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

file(STRINGS "${list_file}" files)
set(folders)
foreach(relative IN LISTS files)
  # Only plain paths below the prefix.
  if(relative MATCHES "(^|/)\\.\\.(/|$)" OR relative MATCHES "^/" OR relative STREQUAL "")
    continue()
  endif()
  set(path "${root}/${relative}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    message(STATUS "Removed: ${path}")
  endif()
  get_filename_component(folder "${relative}" DIRECTORY)
  while(folder)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()

# Deepest folders first; a folder goes only when nothing is left in it.
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  set(path "${root}/${folder}")
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(GLOB left "${path}/*" "${path}/.*")
    if(NOT left)
      file(REMOVE_RECURSE "${path}")
    endif()
  endif()
endforeach()
