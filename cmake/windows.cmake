# Cross-compiled parts: veltrix.scr (product flavour) or the Wine test suites (wintests flavour). Both build on the
# framework's library (framework/CMakeLists.txt), as any other saver would.
add_subdirectory(${CMAKE_SOURCE_DIR}/framework ${CMAKE_BINARY_DIR}/framework)

file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/d3d/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)
set(APP_LIBRARIES ddraw dxguid)

# The program's icon is drawn at build time by a small host program of our own.
set(PROGRAM_ART_DIR ${CMAKE_BINARY_DIR}/program_art)
add_custom_command(
    OUTPUT ${PROGRAM_ART_DIR}/veltrix.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROGRAM_ART_DIR}
    COMMAND ${VELTRIX_HOST_CXX} -std=c++17 -O2 -I${CMAKE_SOURCE_DIR} -o ${CMAKE_BINARY_DIR}/make_program_icon
            ${CMAKE_SOURCE_DIR}/resources/make_program_icon.cpp
    COMMAND ${CMAKE_BINARY_DIR}/make_program_icon ${PROGRAM_ART_DIR}/veltrix.ico
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/make_program_icon.cpp ${VELTRIX_FRAMEWORK_DIR}/resources/pixel_art.h
    COMMENT "Drawing the program's icon")
add_custom_target(veltrix_program_art DEPENDS ${PROGRAM_ART_DIR}/veltrix.ico)
set(RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/resources/veltrix.rc)
set_source_files_properties(${RESOURCE_SCRIPT} PROPERTIES OBJECT_DEPENDS ${PROGRAM_ART_DIR}/veltrix.ico)

# Include folders, Windows versions and warnings of the program's own code, the same as the framework's.
function(veltrix_target_setup target)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${PROGRAM_ART_DIR})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${VELTRIX_WARNINGS}>)
    target_compile_definitions(${target} PRIVATE ${VELTRIX_WINDOWS_DEFINITIONS} DIRECTDRAW_VERSION=0x0600
                                                 DIRECT3D_VERSION=0x0600)
endfunction()

if(VELTRIX_FLAVOUR STREQUAL "product")
    veltrix_add_saver(veltrix SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp ${APP_SOURCES} RESOURCES ${RESOURCE_SCRIPT})
    veltrix_target_setup(veltrix)
    add_dependencies(veltrix veltrix_program_art)
    target_link_libraries(veltrix PRIVATE ${APP_LIBRARIES})

    file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
    # The parts of the test harness that the benchmarks drive the saver with; they need no test library.
    set(BENCH_SUPPORT_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/dialog_template.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/monitor_dialog.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/process_list.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/process_resources.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/pump.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/user_input.cpp)
    # The saver's code once, for all the benchmarks.
    add_library(veltrix_app STATIC ${APP_SOURCES})
    veltrix_target_setup(veltrix_app)
    target_link_libraries(veltrix_app PUBLIC veltrix::framework ${APP_LIBRARIES})
    add_library(veltrix_bench_support STATIC ${BENCH_SUPPORT_SOURCES})
    veltrix_target_setup(veltrix_bench_support)
    target_include_directories(veltrix_bench_support PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(veltrix_bench_support PUBLIC veltrix::framework psapi ntdll)
    foreach(bench_source ${BENCH_SOURCES})
        get_filename_component(bench_name ${bench_source} NAME_WE)
        add_executable(${bench_name} ${bench_source} ${RESOURCE_SCRIPT})
        veltrix_target_setup(${bench_name})
        target_include_directories(${bench_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
        add_dependencies(${bench_name} veltrix_program_art)
        target_link_options(${bench_name} PRIVATE -static -static-libgcc -static-libstdc++)
        target_link_libraries(${bench_name} PRIVATE veltrix_app veltrix_bench_support)
    endforeach()
else()
    include(${CMAKE_SOURCE_DIR}/tests/wintests.cmake)
endif()
