veltrix_standin(standin_mpr ${CMAKE_CURRENT_LIST_DIR}/mpr.cpp MPR .DLL ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
veltrix_standin(standin_password ${CMAKE_CURRENT_LIST_DIR}/password_cpl.cpp PASSWORD .CPL
                ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
set(VELTRIX_STANDINS standin_mpr standin_password)
# A program of our own that hosts the saver's preview in its window and can end without closing it.
add_executable(standin_preview_host WIN32 ${CMAKE_CURRENT_LIST_DIR}/preview_host.cpp)
set_target_properties(standin_preview_host PROPERTIES OUTPUT_NAME preview_host
                                                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standins)
target_link_options(standin_preview_host PRIVATE -static -mwindows)
list(APPEND VELTRIX_STANDINS standin_preview_host)
veltrix_standin(standin_program_dialogs ${CMAKE_CURRENT_LIST_DIR}/program_dialogs.cpp program_dialogs .dll
                ${CMAKE_CURRENT_LIST_DIR}/program_dialogs.rc)
list(APPEND VELTRIX_STANDINS standin_program_dialogs)
