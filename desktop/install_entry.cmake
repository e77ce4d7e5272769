# Run at install time: writes the menu entry with Exec naming the installed
# program by its full path, whatever the prefix and whatever PATH holds.
# Set by the caller: VQ_ENTRY_SOURCE, VQ_BINDIR, VQ_DATADIR (relative or absolute).

set(bin "${VQ_BINDIR}")
if(NOT IS_ABSOLUTE "${bin}")
  set(bin "${CMAKE_INSTALL_PREFIX}/${bin}")
endif()
set(exec "${bin}/vq410")
# A path with anything but plain characters is quoted as the entry's format
# asks: a backslash before " ` $ \, then every backslash doubled, % as %%.
if(NOT exec MATCHES "^[A-Za-z0-9/._+-]+$")
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(exec "\"${exec}\"")
endif()

file(READ "${VQ_ENTRY_SOURCE}" entry)
string(REPLACE "\nExec=vq410\n" "\nExec=${exec}\n" entry "${entry}")

set(datadir "${VQ_DATADIR}")
if(NOT IS_ABSOLUTE "${datadir}")
  set(datadir "${CMAKE_INSTALL_PREFIX}/${datadir}")
endif()
set(target "${datadir}/applications/vq410.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${target}")
file(WRITE "$ENV{DESTDIR}${target}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${target}")
