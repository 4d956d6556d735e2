veltrix_standin(standin_mpr ${CMAKE_CURRENT_LIST_DIR}/mpr.cpp MPR .DLL ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
veltrix_standin(standin_password ${CMAKE_CURRENT_LIST_DIR}/password_cpl.cpp PASSWORD .CPL
                ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
set(VELTRIX_STANDINS standin_mpr standin_password)
# A program of our own that hosts the saver's preview in its window and can end without closing it.
veltrix_standin_program(standin_preview_host preview_host ${CMAKE_CURRENT_LIST_DIR}/preview_host.cpp)
list(APPEND VELTRIX_STANDINS standin_preview_host)
# The system's screen-saver page as another program: a monitor child for a /p preview and an edit box beside it.
veltrix_standin_program(standin_page_host page_host ${CMAKE_CURRENT_LIST_DIR}/page_host.cpp)
list(APPEND VELTRIX_STANDINS standin_page_host)
# The two hot-corner agents, one source built under each library's name.
veltrix_standin(standin_sage_agent ${CMAKE_CURRENT_LIST_DIR}/agent.cpp Sage .DLL ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
target_compile_definitions(standin_sage_agent PRIVATE AGENT_NAME="Sage.DLL" AGENT_ANSWER_SETTING="VELTRIX_SAGE_ANSWER")
veltrix_standin(standin_brinzel_agent ${CMAKE_CURRENT_LIST_DIR}/agent.cpp Brinzel .dll
                ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
target_compile_definitions(standin_brinzel_agent PRIVATE AGENT_NAME="Brinzel.dll"
                                                         AGENT_ANSWER_SETTING="VELTRIX_BRINZEL_ANSWER")
# Another program's top-level window that records the system's notices of changed settings.
veltrix_standin_program(standin_settings_listener settings_listener ${CMAKE_CURRENT_LIST_DIR}/settings_listener.cpp
                        ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
list(APPEND VELTRIX_STANDINS standin_sage_agent standin_brinzel_agent standin_settings_listener)
veltrix_standin(standin_program_dialogs ${CMAKE_CURRENT_LIST_DIR}/program_dialogs.cpp program_dialogs .dll
                ${CMAKE_CURRENT_LIST_DIR}/program_dialogs.rc)
list(APPEND VELTRIX_STANDINS standin_program_dialogs)
# The separate preview program, which may be installed with or without an extension.
veltrix_standin_program(standin_kalvene kalvene ${CMAKE_CURRENT_LIST_DIR}/kalvene.cpp
                        ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
# The linker always names its output .exe; a copy under the bare name serves the case without one.
add_custom_command(TARGET standin_kalvene POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:standin_kalvene> ${CMAKE_BINARY_DIR}/standins/kalvene)
list(APPEND VELTRIX_STANDINS standin_kalvene)
# Another program that comes to the front over the saver: a message box or a window with an edit box.
veltrix_standin_program(standin_foreground_program foreground_program ${CMAKE_CURRENT_LIST_DIR}/foreground_program.cpp
                        ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
list(APPEND VELTRIX_STANDINS standin_foreground_program)
# A dialog editor that loads the monitor control's library by path, as an editor without the framework would.
veltrix_standin_program(standin_dialog_editor dialog_editor ${CMAKE_CURRENT_LIST_DIR}/dialog_editor.cpp
                        ${CMAKE_SOURCE_DIR}/tests/support/dialog_template.cpp)
target_include_directories(standin_dialog_editor PRIVATE ${CMAKE_SOURCE_DIR}/tests)
list(APPEND VELTRIX_STANDINS standin_dialog_editor)
