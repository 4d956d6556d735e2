# Savers of our own that use the framework's callback and message entry styles, as other programs would: each
# links the framework and its resources, and lands in the savers' folder as a .scr.
function(veltrix_test_saver target source)
    add_executable(${target} WIN32 ${source} ${RESOURCE_SCRIPT})
    veltrix_target_setup(${target})
    add_dependencies(${target} veltrix_art)
    set_target_properties(${target} PROPERTIES SUFFIX ".scr" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/savers)
    target_link_options(${target} PRIVATE -static -mwindows)
    target_link_libraries(${target} PRIVATE veltrix_core)
endfunction()
veltrix_test_saver(callback_saver ${CMAKE_CURRENT_LIST_DIR}/callback_saver.cpp)
veltrix_test_saver(message_saver ${CMAKE_CURRENT_LIST_DIR}/message_saver.cpp)
set(VELTRIX_TEST_SAVERS callback_saver message_saver)
