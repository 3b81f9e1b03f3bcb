# The sources of the suites that both trees build: the desktop tree natively, the web tree for
# node, as the page is built (tests/node/).
set(kelmora_test_dir ${CMAKE_CURRENT_LIST_DIR})
# The rules and the drawing against the test window.
set(kelmora_game_test_sources
  ${kelmora_test_dir}/game/board_test.cpp
  ${kelmora_test_dir}/game/game_flow_test.cpp
  ${kelmora_test_dir}/game/keys_test.cpp
  ${kelmora_test_dir}/game/locking_test.cpp
  ${kelmora_test_dir}/game/rotation_test.cpp
  ${kelmora_test_dir}/game/scoring_test.cpp
  ${kelmora_test_dir}/game/tables_test.cpp
  ${kelmora_test_dir}/game/board_view_test.cpp
  ${kelmora_test_dir}/windows_shared/held_keys_test.cpp
  ${kelmora_test_dir}/game/paint_test.cpp
  ${kelmora_test_dir}/game/score_display_test.cpp
  ${kelmora_test_dir}/game/theme_test.cpp
  ${kelmora_test_dir}/windows_shared/tick_scheduler_test.cpp
)
# The web window's plain C++ parts: the picture of a digit and the walls.
set(kelmora_web_window_test_sources
  ${kelmora_test_dir}/web_window/digit_picture_test.cpp
  ${kelmora_test_dir}/../windows/web/digit_picture.cpp
)
# Random play with the well's invariants checked after every event.
set(kelmora_random_play_sources
  ${kelmora_test_dir}/random_play/random_play.cpp
  ${kelmora_test_dir}/random_play/invariants.cpp
  ${kelmora_test_dir}/random_play/skilled_player.cpp
)
