# Window tests: the real game on a private X server.
if(TARGET game)
  find_program(QV_XVFB Xvfb)
  find_program(QV_XDOTOOL xdotool)
  find_program(QV_IMPORT import)
  if(QV_XVFB AND QV_XDOTOOL AND QV_IMPORT)
    add_test(NAME window_smoke COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_smoke.sh $<TARGET_FILE:game>
                                       ${CMAKE_CURRENT_BINARY_DIR}/window_smoke)
    set_tests_properties(window_smoke PROPERTIES LABELS client TIMEOUT 120)
    add_test(NAME window_menu COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_menu.sh $<TARGET_FILE:game>
                                      ${CMAKE_CURRENT_BINARY_DIR}/window_menu)
    set_tests_properties(window_menu PROPERTIES LABELS client TIMEOUT 120)
    find_program(QV_PYTHON python3)
    if(QV_PYTHON)
      add_test(NAME window_match COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_match.sh $<TARGET_FILE:game>
                                         ${CMAKE_CURRENT_BINARY_DIR}/window_match)
      # Skipped (77) while no setup page leads from the title menu into a match.
      set_tests_properties(window_match PROPERTIES LABELS client TIMEOUT 180 SKIP_RETURN_CODE 77)
      add_test(NAME window_replay COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_replay.sh
                                          $<TARGET_FILE:game> ${CMAKE_CURRENT_BINARY_DIR}/window_replay)
      set_tests_properties(window_replay PROPERTIES LABELS client TIMEOUT 180 RESOURCE_LOCK port47832)
      if(TARGET workshop-server)
        add_test(NAME window_online COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_online.sh
                                            $<TARGET_FILE:game> $<TARGET_FILE:workshop-server>
                                            ${CMAKE_CURRENT_BINARY_DIR}/window_online)
        # The local-workshop port is fixed; skipped (77) while no setup page creates a private room, or when a
        # program outside this test run holds the port.
        set_tests_properties(window_online PROPERTIES LABELS client TIMEOUT 240 SKIP_RETURN_CODE 77
                                                      RESOURCE_LOCK port47832)
        find_program(QV_CURL curl)
        if(QV_CURL)
          add_test(NAME window_friends COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_friends.sh
                                               $<TARGET_FILE:game> $<TARGET_FILE:workshop-server>
                                               ${CMAKE_CURRENT_BINARY_DIR}/window_friends)
          # Skipped (77) when a program outside this test run holds the fixed local-workshop port.
          set_tests_properties(window_friends PROPERTIES LABELS client TIMEOUT 240 SKIP_RETURN_CODE 77
                                                         RESOURCE_LOCK port47832)
        endif()
      endif()
    endif()
    if(QV_PYTHON)
      add_test(NAME window_edges COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_edges.sh $<TARGET_FILE:game>
                                         ${CMAKE_CURRENT_BINARY_DIR}/window_edges)
      # Local-workshop mode gives the test its own receiver name; its presence calls go to port 47832.
      set_tests_properties(window_edges PROPERTIES LABELS client TIMEOUT 180 RESOURCE_LOCK port47832)
      add_test(NAME window_campaign COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_campaign.sh
                                            $<TARGET_FILE:game> ${CMAKE_CURRENT_BINARY_DIR}/window_campaign)
      # Its records requests go to the local-workshop port; skipped (77) while the title menu reaches no
      # campaign screen.
      set_tests_properties(window_campaign PROPERTIES LABELS client TIMEOUT 180 SKIP_RETURN_CODE 77
                                                      RESOURCE_LOCK port47832)
    endif()
    add_test(NAME window_startup COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_startup.sh
                                         $<TARGET_FILE:game> ${CMAKE_CURRENT_BINARY_DIR}/window_startup)
    set_tests_properties(window_startup PROPERTIES LABELS client TIMEOUT 120)
    add_test(NAME window_pictures COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_pictures.sh
                                          $<TARGET_FILE:game> ${CMAKE_CURRENT_BINARY_DIR}/window_pictures)
    # Local-workshop mode for its own receiver name; its presence calls go to port 47832.
    set_tests_properties(window_pictures PROPERTIES LABELS client TIMEOUT 120 RESOURCE_LOCK port47832)
    add_test(NAME window_install COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_install.sh ${CMAKE_COMMAND}
                                         ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/window_install)
    # Local-workshop mode for its own receiver name; its presence calls go to port 47832.
    set_tests_properties(window_install PROPERTIES LABELS client TIMEOUT 180 RESOURCE_LOCK port47832)
    add_test(NAME window_handover COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_handover.sh
                                          $<TARGET_FILE:game> ${CMAKE_CURRENT_BINARY_DIR}/window_handover)
    # Local-workshop mode gives the test its own receiver name; its presence calls go to port 47832.
    set_tests_properties(window_handover PROPERTIES LABELS client TIMEOUT 120 RESOURCE_LOCK port47832)
  else()
    message(WARNING "window tests skipped: Xvfb, xdotool and ImageMagick's import are needed (scripts/deps.sh)")
  endif()
endif()

# The board drawing's sample scenes rendered to PNG files under a private X server.
if(TARGET boardshot)
  find_program(QV_XVFB Xvfb)
  if(QV_XVFB)
    # With the pictures made by the build, the victory screen is also drawn over its picture.
    set(victory_picture)
    if(TARGET game_pictures)
      set(victory_picture ${PROJECT_BINARY_DIR}/victory-homecoming.png)
    endif()
    add_test(NAME window_boardshot COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/client/window_boardshot.sh
                                           $<TARGET_FILE:boardshot> ${CMAKE_CURRENT_BINARY_DIR}/boardshot
                                           ${victory_picture})
    set_tests_properties(window_boardshot PROPERTIES LABELS client TIMEOUT 120 SKIP_RETURN_CODE 77)
  endif()
endif()

# Batched board drawing against raylib's own calls, pixel for pixel, in a window (skipped without a display).
if(TARGET qv_client)
  add_executable(client_window_tests ${CMAKE_CURRENT_SOURCE_DIR}/client/window/draw_runs_test.cpp)
  target_link_libraries(client_window_tests PRIVATE qv_client GTest::gtest)
  add_test(NAME client_window_tests COMMAND client_window_tests)
  set_tests_properties(client_window_tests PROPERTIES LABELS client TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
