# End-to-end tests of the real binary (included by tests/CMakeLists.txt in
# builds with the GUI). They run in the session of tests/support/test_session.sh:
# its display and its JACK server.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_start_without_midi
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/start_without_midi.sh $<TARGET_FILE:keyloom>)
# It types into whatever window has the keyboard on the shared display, so no
# other test's windows may be up meanwhile.
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_start_without_midi PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 120
                     RUN_SERIAL TRUE)

# Load and Save as through the real GTK chooser. Typed keys go to whatever
# window has the keyboard, so it runs alone as well.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_file_chooser
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/file_chooser.sh $<TARGET_FILE:keyloom> ${KEYLOOM_FIXTURES_DIR})
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_file_chooser PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 240
                     RUN_SERIAL TRUE)

# The list's contrast under three themes, from screenshots; it types into and
# photographs the window that has the keyboard, so it runs alone.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_list_contrast
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/list_contrast.sh $<TARGET_FILE:keyloom> ${KEYLOOM_FIXTURES_DIR})
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_list_contrast PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 240
                     RUN_SERIAL TRUE)

# The window at twice the scale on a small screen, on a display of its own.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_window_sizes
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_sizes.sh $<TARGET_FILE:keyloom> ${KEYLOOM_FIXTURES_DIR})
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_window_sizes PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 120)

# A map made with the keyboard alone; it types into the window that has the
# keyboard, so it runs alone.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_keyboard_only
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/keyboard_only.sh $<TARGET_FILE:keyloom>)
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_keyboard_only PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 180
                     RUN_SERIAL TRUE)

# What a screen reader hears, over a session bus of its own; it types into the
# window that has the keyboard, so it runs alone.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_accessibility
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/accessibility.sh $<TARGET_FILE:keyloom> ${KEYLOOM_FIXTURES_DIR})
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_accessibility PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 180
                     RUN_SERIAL TRUE)

# The command line on the real binary, as a table of cases; like the test
# above it types into the window that has the keyboard.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_command_line
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/command_line.sh $<TARGET_FILE:keyloom> ${PROJECT_VERSION}
                 ${KEYLOOM_FIXTURES_DIR})
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_command_line PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 300
                     RUN_SERIAL TRUE)

# Installing and packaging are the plain build's business: a sanitizer build
# is never installed.
if(NOT KEYLOOM_SANITIZE)
    add_test(NAME ${KEYLOOM_TEST_PREFIX}install_desktop_files
             COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_desktop_files.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
    add_test(NAME ${KEYLOOM_TEST_PREFIX}debian_package
             COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/debian_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
    set_tests_properties(${KEYLOOM_TEST_PREFIX}install_desktop_files ${KEYLOOM_TEST_PREFIX}debian_package
                         PROPERTIES TIMEOUT 300 RESOURCE_LOCK keyloom_install)
    # Double-click: xdg-open on a map starts the installed editor with it.
    add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_open_from_file_manager
             COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/open_from_file_manager.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_open_from_file_manager PROPERTIES ENVIRONMENT "${e2e_env}"
                         TIMEOUT 300 RUN_SERIAL TRUE)
endif()

# Recovery after SIGKILL, the question's two answers and two editors at once,
# each run on a state folder of its own. It types into the window that has the
# keyboard, so it runs alone.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_recovery COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/recovery.sh $<TARGET_FILE:keyloom>)
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_recovery PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 300 RUN_SERIAL TRUE)

# Hot-plug on the real binary: a controller that appears after start, is
# learned with no "Refresh Midi", goes away and comes back. The controller is
# a small tool with one virtual JACK output port, living as long as its process.
add_executable(keyloom_virtual_controller ${CMAKE_CURRENT_SOURCE_DIR}/e2e/virtual_controller.cpp)
target_link_libraries(keyloom_virtual_controller PRIVATE PkgConfig::RTMIDI)
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_midi_hotplug
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/midi_hotplug.sh $<TARGET_FILE:keyloom>
                 $<TARGET_FILE:keyloom_virtual_controller>)
# It types into the window that has the keyboard, and it needs the run's JACK
# server (JACK_DEFAULT_SERVER, exported by the test command, reaches it since
# the environment below leaves it alone) with no other test's ports on it.
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_midi_hotplug PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 300
                     RUN_SERIAL TRUE RESOURCE_LOCK keyloom_jack_server)

# Nothing lost where recovery meets New, Load, a FILE at start, shortened and
# changed files, and names in any locale. It types into the window that has
# the keyboard, so it runs alone.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_file_safety
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/file_safety.sh $<TARGET_FILE:keyloom> ${KEYLOOM_FIXTURES_DIR})
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_file_safety PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 600 RUN_SERIAL TRUE)
# The overview sheet from the command line: no display, no editor window.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_overview_export
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/overview_export.sh $<TARGET_FILE:keyloom>
                 ${CMAKE_BINARY_DIR}/generated/desktop/keyloom.1)
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_overview_export PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 120)

# "Export overview…" through the real GTK chooser and "Print…" through the real
# GTK print dialog. It types into the window that has the keyboard, so it runs
# alone.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_overview_menu
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/overview_menu.sh $<TARGET_FILE:keyloom>)
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_overview_menu PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 240
                     RUN_SERIAL TRUE)

# The MIDI faults found with stand-in controllers, each on the real binary
# with virtual controllers on the run's JACK server (tests/e2e/midi_driver.sh):
# a cut-off SysEx never makes the editor deaf, no controller is left for
# another behind the user's back, no pair spans a loss in a flood, a JACK
# server away for 30 s leaves a quiet log (that one runs a server of its own);
# and a show day: a series through an unplugged desk, a crash and the restore.
# The midi_series_*, midi_pads_and_keys, midi_encoders, midi_fader_14bit and
# midi_cannot_hold scripts play what real controllers send (tests/fixtures/traces).
foreach(script IN ITEMS midi_sysex midi_no_switch midi_flood midi_jack_restart midi_learn_series midi_monitor_add
                       midi_show_day midi_series_faders midi_series_double_tap midi_pads_and_keys midi_encoders
                       midi_fader_14bit midi_cannot_hold midi_series_story)
    add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_${script}
             COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}.sh $<TARGET_FILE:keyloom>
                     $<TARGET_FILE:keyloom_virtual_controller>)
    set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_${script} PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 300
                         RUN_SERIAL TRUE RESOURCE_LOCK keyloom_jack_server)
endforeach()

# A restored map asks at "Save" what the map before the crash would have
# asked: a file changed on disk by another editor, a file of 520 entries, a
# file that has gone. It types into the window that has the keyboard, so it
# runs alone.
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_recovery_save_questions
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/recovery_save_questions.sh $<TARGET_FILE:keyloom>
                 ${KEYLOOM_FIXTURES_DIR})
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_recovery_save_questions PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 300
                     RUN_SERIAL TRUE)

# Files dragged from another program onto the window while "Select key" or
# the recovery question is open are refused and change nothing; once the
# dialog has closed the same drag opens the file. The drag source is a small
# GTK program of its own; the pointer moves with xdotool, so it runs alone.
add_executable(keyloom_drag_source ${CMAKE_CURRENT_SOURCE_DIR}/e2e/drag_source.cpp)
target_link_libraries(keyloom_drag_source PRIVATE PkgConfig::GTK3)
add_test(NAME ${KEYLOOM_TEST_PREFIX}e2e_drop_under_dialog
         COMMAND ${KEYLOOM_IN_SESSION} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/drop_under_dialog.sh $<TARGET_FILE:keyloom>
                 $<TARGET_FILE:keyloom_drag_source> ${KEYLOOM_FIXTURES_DIR})
set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_drop_under_dialog PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT 300
                     RUN_SERIAL TRUE)
