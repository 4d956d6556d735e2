# Savers of our own that use the framework's callback and message entry styles, as other programs would: each
# is built with the framework's own function and lands in the savers' folder as a .scr.
function(veltrix_test_saver target source)
    veltrix_add_saver(${target} SOURCES ${source} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/swallowing_saver_proc.cpp)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/savers)
endfunction()
veltrix_test_saver(callback_saver ${CMAKE_CURRENT_LIST_DIR}/callback_saver.cpp)
veltrix_test_saver(message_saver ${CMAKE_CURRENT_LIST_DIR}/message_saver.cpp)
veltrix_test_saver(wndproc_saver ${CMAKE_CURRENT_LIST_DIR}/wndproc_saver.cpp)
# The callback saver once more, linked without the framework's resources, as a saver whose build forgot them.
veltrix_test_saver(bare_saver ${CMAKE_CURRENT_LIST_DIR}/callback_saver.cpp)
set_target_properties(bare_saver PROPERTIES VELTRIX_WITHOUT_FRAMEWORK_RESOURCES ON)
set(VELTRIX_TEST_SAVERS callback_saver message_saver wndproc_saver bare_saver)
