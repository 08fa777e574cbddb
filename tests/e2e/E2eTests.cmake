# End-to-end tests of the real binary (included by tests/CMakeLists.txt in
# builds with the GUI). They run in the session of tests/support/test_session.sh:
# a display of their own each, and the build's JACK server. Nothing here is
# RUN_SERIAL: a test that types into its display types into its own, so the
# tests run side by side, and only what is shared within a build is locked.
#
# One function per kind of test; each names the test after the script and the
# build, and passes the editor's binary and then ARGS to the script:
#   keyloom_e2e_test(SCRIPT TIMEOUT [ARGS ...])       the editor on a display of its own
#   keyloom_e2e_midi_test(SCRIPT)                     likewise, learning from virtual
#                                                     controllers on the build's JACK server
#                                                     (the controller tool after the binary)
#   keyloom_e2e_headless_test(SCRIPT TIMEOUT [ARGS ...]) no display at all
#   keyloom_e2e_install_test(NAME SCRIPT [ARGS ...])  installs or packages the build folder
#                                                     (ARGS only: it runs what it installed)
# Extra test properties (a lock of their own, say) can follow with
# set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_SCRIPT ...).

# keyloom_e2e_register(NAME WRAPPER SCRIPT TIMEOUT ARGS...): the common part.
function(keyloom_e2e_register name wrapper script timeout)
    add_test(NAME ${name} COMMAND ${${wrapper}} bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script}.sh ${ARGN})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${e2e_env}" TIMEOUT ${timeout}
                         FIXTURES_REQUIRED ${KEYLOOM_SESSION_FIXTURE})
endfunction()

function(keyloom_e2e_test script timeout)
    keyloom_e2e_register(${KEYLOOM_TEST_PREFIX}e2e_${script} KEYLOOM_IN_SESSION_DISPLAY ${script} ${timeout}
                         $<TARGET_FILE:keyloom> ${ARGN})
endfunction()

function(keyloom_e2e_headless_test script timeout)
    keyloom_e2e_register(${KEYLOOM_TEST_PREFIX}e2e_${script} KEYLOOM_IN_SESSION ${script} ${timeout}
                         $<TARGET_FILE:keyloom> ${ARGN})
endfunction()

# The editor opens the first port it finds: no other MIDI test's controllers
# may be on the build's server meanwhile.
function(keyloom_e2e_midi_test script)
    keyloom_e2e_test(${script} 300 $<TARGET_FILE:keyloom_virtual_controller>)
    set_tests_properties(${KEYLOOM_TEST_PREFIX}e2e_${script} PROPERTIES RESOURCE_LOCK ${KEYLOOM_JACK_LOCK})
endfunction()

# `cmake --install` and cpack write the build folder's install manifest:
# one at a time per build.
function(keyloom_e2e_install_test name script)
    keyloom_e2e_register(${name} KEYLOOM_IN_SESSION_DISPLAY ${script} 300 ${ARGN})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${KEYLOOM_LOCK_PREFIX}install)
endfunction()

# The real binary with no MIDI service at all.
keyloom_e2e_test(start_without_midi 120)
# Load and Save as through the real GTK chooser.
keyloom_e2e_test(file_chooser 240 ${KEYLOOM_FIXTURES_DIR})
# The list's contrast under three themes, from screenshots.
keyloom_e2e_test(list_contrast 240 ${KEYLOOM_FIXTURES_DIR})
# The window at twice the scale on a small screen, on a display of its own.
keyloom_e2e_test(window_sizes 120 ${KEYLOOM_FIXTURES_DIR})
# A map made with the keyboard alone.
keyloom_e2e_test(keyboard_only 180)
# What a screen reader hears, over a session bus of its own.
keyloom_e2e_test(accessibility 180 ${KEYLOOM_FIXTURES_DIR})
# The command line on the real binary, as a table of cases.
keyloom_e2e_test(command_line 300 ${PROJECT_VERSION} ${KEYLOOM_FIXTURES_DIR})
# Another user's shared log file: the log goes to the user's own state folder.
keyloom_e2e_test(log_for_every_user 120)

# The editor under a German locale against an English run, read over a
# session bus of its own.
keyloom_e2e_test(translation 240)

# Installing and packaging are the plain build's business: a sanitizer build
# is never installed.
if(NOT KEYLOOM_SANITIZE)
    keyloom_e2e_install_test(${KEYLOOM_TEST_PREFIX}install_desktop_files install_desktop_files ${CMAKE_BINARY_DIR}
                             ${PROJECT_VERSION})
    keyloom_e2e_install_test(${KEYLOOM_TEST_PREFIX}debian_package debian_package ${CMAKE_BINARY_DIR}
                             ${KEYLOOM_DEB_VERSION})
    # -DBUILD_TESTING=OFF builds no test and needs no test package.
    add_test(NAME ${KEYLOOM_TEST_PREFIX}build_without_tests
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/build_without_tests.sh ${CMAKE_SOURCE_DIR})
    set_tests_properties(${KEYLOOM_TEST_PREFIX}build_without_tests PROPERTIES TIMEOUT 300)
    # Double-click: xdg-open on a map starts the installed editor with it.
    keyloom_e2e_install_test(${KEYLOOM_TEST_PREFIX}e2e_open_from_file_manager open_from_file_manager ${CMAKE_BINARY_DIR})
endif()

# Recovery after SIGKILL, the question's two answers and two editors at once,
# each run on a state folder of its own.
keyloom_e2e_test(recovery 300)
# Nothing lost where recovery meets New, Load, a FILE at start, shortened and
# changed files, and names in any locale.
keyloom_e2e_test(file_safety 600 ${KEYLOOM_FIXTURES_DIR})
# The overview sheet from the command line: no display, no editor window.
keyloom_e2e_headless_test(overview_export 120 ${CMAKE_BINARY_DIR}/generated/desktop/keyloom.1)
# "Export overview…" through the real GTK chooser and "Print…" through the real
# GTK print dialog.
keyloom_e2e_test(overview_menu 240)

# Hot-plug on the real binary: a controller that appears after start, is
# learned with no "Refresh Midi", goes away and comes back. The controller is
# a small JACK client with one MIDI output port (and an input where asked),
# living as long as its process.
add_executable(keyloom_virtual_controller ${CMAKE_CURRENT_SOURCE_DIR}/e2e/virtual_controller.cpp)
target_link_libraries(keyloom_virtual_controller PRIVATE PkgConfig::JACK)
# The MIDI GUI tests send the back end's output to it, found beside them.
if(TARGET keyloom_gui_tests_midi)
    add_dependencies(keyloom_gui_tests_midi keyloom_virtual_controller)
endif()
keyloom_e2e_midi_test(midi_hotplug)

# The MIDI faults found with stand-in controllers, each on the real binary
# with virtual controllers on the build's JACK server (tests/e2e/midi_driver.sh):
# a cut-off SysEx never makes the editor deaf, no controller is left for
# another behind the user's back, no pair spans a loss in a flood; a show
# day: a series through an unplugged desk, a crash and the restore; and what
# real controllers send, played from their traces.
foreach(script IN ITEMS midi_sysex midi_no_switch midi_flood midi_learn_series midi_monitor_add midi_show_day
                       midi_series_faders midi_series_double_tap midi_pads_and_keys midi_encoders midi_fader_14bit
                       midi_cannot_hold midi_series_story midi_all_inputs midi_lights midi_two_devices)
    keyloom_e2e_midi_test(${script})
endforeach()
# A JACK server away for 30 s leaves a quiet log. The script runs a server of
# its own; it still takes the build's lock, as the MIDI GUI tests with a
# server of their own do, so that a build holds at most one such server at a
# time: JACK's registry has eight places for the whole machine.
keyloom_e2e_midi_test(midi_jack_restart)

# A restored map asks at "Save" what the map before the crash would have
# asked: a file changed on disk by another editor, a file of 520 entries, a
# file that has gone.
keyloom_e2e_test(recovery_save_questions 300 ${KEYLOOM_FIXTURES_DIR})

# Files dragged from another program onto the window while "Select key" or
# the recovery question is open are refused and change nothing; once the
# dialog has closed the same drag opens the file. The drag source is a small
# GTK program of its own.
add_executable(keyloom_drag_source ${CMAKE_CURRENT_SOURCE_DIR}/e2e/drag_source.cpp)
target_link_libraries(keyloom_drag_source PRIVATE PkgConfig::GTK3)
keyloom_e2e_test(drop_under_dialog 300 $<TARGET_FILE:keyloom_drag_source> ${KEYLOOM_FIXTURES_DIR})
