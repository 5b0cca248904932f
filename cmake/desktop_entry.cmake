# Writes quorvane.desktop under the install prefix; run from the install script, where CMAKE_INSTALL_PREFIX
# is the prefix of this install. The program's path is quoted as desktop entries want it (a blank or a
# quote in the prefix stays one argument; a percent sign is doubled so it is no field code).
function(qv_write_desktop_entry bindir appdir)
  set(bin "${bindir}")
  if(NOT IS_ABSOLUTE "${bin}")
    set(bin "${CMAKE_INSTALL_PREFIX}/${bin}")
  endif()
  set(dest "${appdir}")
  if(NOT IS_ABSOLUTE "${dest}")
    set(dest "${CMAKE_INSTALL_PREFIX}/${dest}")
  endif()
  set(quoted "${bin}/game")
  # Inside a quoted argument \, ", ` and $ take a backslash, and the value's own escapes double each
  # backslash once more.
  string(REPLACE "\\" "\\\\\\\\" quoted "${quoted}")
  foreach(c "\"" "`" "$")
    string(REPLACE "${c}" "\\\\${c}" quoted "${quoted}")
  endforeach()
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(entry "[Desktop Entry]
Type=Application
Name=Quorvane
Comment=Space strategy: send fleets, capture planets, win the galaxy
Exec=\"${quoted}\" %u
Icon=${bin}/galaxy-icon.png
Terminal=false
Categories=Game;StrategyGame;
MimeType=x-scheme-handler/quorvane;
")
  set(file "$ENV{DESTDIR}${dest}/quorvane.desktop")
  message(STATUS "Installing: ${file}")
  file(WRITE "${file}" "${entry}")
endfunction()
