veltrix_standin(standin_mpr ${CMAKE_CURRENT_LIST_DIR}/mpr.cpp MPR .DLL ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
veltrix_standin(standin_password ${CMAKE_CURRENT_LIST_DIR}/password_cpl.cpp PASSWORD .CPL
                ${CMAKE_CURRENT_LIST_DIR}/standin_log.cpp)
set(VELTRIX_STANDINS standin_mpr standin_password)
