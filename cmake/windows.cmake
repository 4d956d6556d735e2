# Cross-compiled parts: veltrix.scr (product flavour) or the Wine test suites (wintests flavour).

file(GLOB FRAMEWORK_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/framework/*.cpp ${CMAKE_SOURCE_DIR}/framework/config/*.cpp
     ${CMAKE_SOURCE_DIR}/framework/monitor/*.cpp)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/app/d3d/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp ${PLATFORM_FREE_SOURCES})
list(REMOVE_ITEM FRAMEWORK_SOURCES ${PLATFORM_FREE_SOURCES})

set(COMMON_WARNINGS -Wall -Wextra -Wno-cast-function-type -Wno-missing-field-initializers)
set(SYSTEM_LIBRARIES ddraw dxguid comctl32 gdi32 user32 advapi32 kernel32)

# The bitmaps and icons are drawn by a small host program of our own at build time.
set(ART_DIR ${CMAKE_BINARY_DIR}/art)
set(ART_FILES ${ART_DIR}/monitor.bmp ${ART_DIR}/mark_default.bmp ${ART_DIR}/mark_now.bmp ${ART_DIR}/mark_never.bmp
              ${ART_DIR}/veltrix.ico ${ART_DIR}/framework.ico)
add_custom_command(
    OUTPUT ${ART_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ART_DIR}
    COMMAND c++ -std=c++17 -O2 -o ${CMAKE_BINARY_DIR}/make_art ${CMAKE_SOURCE_DIR}/tools/make_art.cpp
    COMMAND ${CMAKE_BINARY_DIR}/make_art ${ART_DIR}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_art.cpp
    COMMENT "Drawing the bitmaps and icons")
add_custom_target(veltrix_art DEPENDS ${ART_FILES})
set(RESOURCE_SCRIPT ${CMAKE_SOURCE_DIR}/resources/veltrix.rc)
set_source_files_properties(${RESOURCE_SCRIPT} PROPERTIES OBJECT_DEPENDS "${ART_FILES}")

function(veltrix_target_setup target)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/resources ${ART_DIR})
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${COMMON_WARNINGS}>)
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN=1 _WIN32_WINNT=0x0400 WINVER=0x0400
                                                 _WIN32_IE=0x0400 DIRECTDRAW_VERSION=0x0600 DIRECT3D_VERSION=0x0600)
endfunction()

if(VELTRIX_FLAVOUR STREQUAL "product")
    add_executable(veltrix WIN32 ${CMAKE_SOURCE_DIR}/app/main.cpp ${APP_SOURCES} ${FRAMEWORK_SOURCES}
                                 ${PLATFORM_FREE_SOURCES} ${RESOURCE_SCRIPT})
    set_target_properties(veltrix PROPERTIES SUFFIX ".scr")
    veltrix_target_setup(veltrix)
    add_dependencies(veltrix veltrix_art)
    target_link_options(veltrix PRIVATE -static -static-libgcc -static-libstdc++ -mwindows)
    target_link_libraries(veltrix PRIVATE ${SYSTEM_LIBRARIES})

    file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
    # The parts of the test harness that the benchmarks drive the saver with; they need no test library.
    set(BENCH_SUPPORT_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/monitor_dialog.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/process_list.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/process_resources.cpp
                              ${CMAKE_SOURCE_DIR}/tests/support/pump.cpp)
    foreach(bench_source ${BENCH_SOURCES})
        get_filename_component(bench_name ${bench_source} NAME_WE)
        add_executable(${bench_name} ${bench_source} ${PLATFORM_FREE_SOURCES} ${APP_SOURCES} ${FRAMEWORK_SOURCES}
                                     ${BENCH_SUPPORT_SOURCES} ${RESOURCE_SCRIPT})
        veltrix_target_setup(${bench_name})
        target_include_directories(${bench_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
        add_dependencies(${bench_name} veltrix_art)
        target_link_options(${bench_name} PRIVATE -static -static-libgcc -static-libstdc++)
        target_link_libraries(${bench_name} PRIVATE ${SYSTEM_LIBRARIES} psapi ntdll)
    endforeach()
else()
    include(${CMAKE_SOURCE_DIR}/tests/wintests.cmake)
endif()
