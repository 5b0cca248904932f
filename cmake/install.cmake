# What `cmake --install` puts under the prefix: the game with its two pictures beside it (it loads them
# from its own folder), mapcode and workshop-server in bin/, and a desktop entry that names the game as
# the handler of quorvane:// links, so a link the system opens reaches the game (which hands it to a
# running one).
include(GNUInstallDirs)
if(TARGET game)
  install(TARGETS game RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TARGET game_pictures)
    install(FILES ${PROJECT_BINARY_DIR}/galaxy-icon.png ${PROJECT_BINARY_DIR}/victory-homecoming.png
            DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  # Written at install time, so that Exec names the program under the prefix given to `cmake --install`.
  install(CODE "include(\"${PROJECT_SOURCE_DIR}/cmake/desktop_entry.cmake\")
qv_write_desktop_entry(\"${CMAKE_INSTALL_BINDIR}\" \"${CMAKE_INSTALL_DATADIR}/applications\")")
endif()
foreach(tool mapcode workshop-server)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
