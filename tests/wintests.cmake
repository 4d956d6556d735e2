# The GoogleTest suites, built with the posix thread-model compilers and run by CTest through Wine.
# Every test case runs in a process of its own (gtest_discover_tests), so the framework's process-wide state is
# fresh for each case, as it is for each run of the real program.
set(VELTRIX_PRODUCT_DIR "" CACHE PATH "Build directory of the product flavour (holds veltrix.scr)")
set(VELTRIX_EXAMPLES_DIR "${CMAKE_BINARY_DIR}/../examples" CACHE PATH "Build directory of the examples (one folder per example, each its .scr)")

enable_testing()
include(GoogleTest)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The saver as a library on the framework's, so that the tests call both in-process.
add_library(veltrix_core STATIC ${APP_SOURCES} ${CMAKE_SOURCE_DIR}/tests/markers/test_markers.cpp)
veltrix_target_setup(veltrix_core)
# The test build can mark places of its picture for the tests that look at the screen.
target_compile_definitions(veltrix_core PUBLIC VELTRIX_TEST_MARKERS)
target_link_libraries(veltrix_core PUBLIC veltrix::framework ${APP_LIBRARIES})

# The program as built with the test compilers: the process tests can run it as well as the product build.
veltrix_add_saver(veltrix_testbuild SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp RESOURCES ${RESOURCE_SCRIPT})
veltrix_target_setup(veltrix_testbuild)
add_dependencies(veltrix_testbuild veltrix_program_art)
set_target_properties(veltrix_testbuild PROPERTIES OUTPUT_NAME veltrix RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/program)
target_link_libraries(veltrix_testbuild PRIVATE veltrix_core)

# Stand-ins for the outside libraries the saver talks to, written from what the saver expects of them.
function(veltrix_standin target source output_name suffix)
    add_library(${target} SHARED ${source} ${ARGN})
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name} SUFFIX ${suffix}
                                               RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standins)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_options(${target} PRIVATE -static -Wl,--kill-at)
endfunction()
# A stand-in that is a program of its own: a windowed executable in the stand-ins' folder.
function(veltrix_standin_program target output_name source)
    add_executable(${target} WIN32 ${source} ${ARGN})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output_name}
                                               RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standins)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_options(${target} PRIVATE -static -mwindows)
endfunction()
file(GLOB STANDIN_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/standins/standins.cmake)
include(${STANDIN_CMAKE})
file(GLOB TEST_SAVERS_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/savers/savers.cmake)
include(${TEST_SAVERS_CMAKE})

# The framework's public header and its own code compiled as a program that defines UNICODE would compile them
# (the system's headers then give IDC_ARROW and the like their wide forms); built with the tests, never linked.
get_target_property(FRAMEWORK_SOURCES veltrix_framework SOURCES)
add_library(veltrix_unicode_build OBJECT ${CMAKE_SOURCE_DIR}/tests/build_checks/unicode_header.cpp ${FRAMEWORK_SOURCES})
target_include_directories(veltrix_unicode_build PRIVATE ${CMAKE_SOURCE_DIR} ${VELTRIX_FRAMEWORK_DIR})
target_compile_definitions(veltrix_unicode_build PRIVATE ${VELTRIX_WINDOWS_DEFINITIONS} UNICODE _UNICODE)
target_compile_options(veltrix_unicode_build PRIVATE ${VELTRIX_WARNINGS})

file(GLOB TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
# The scene again under Wine: only this build rounds with the x87 unit the product uses.
list(APPEND TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/native/fractal_scene_test.cpp)
file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_executable(veltrix_tests ${TEST_SOURCES} ${SUPPORT_SOURCES} ${RESOURCE_SCRIPT})
veltrix_target_setup(veltrix_tests)
add_dependencies(veltrix_tests veltrix_program_art veltrix_testbuild veltrix_monitor_control veltrix_unicode_build
                 ${VELTRIX_STANDINS}
                 ${VELTRIX_TEST_SAVERS})
target_include_directories(veltrix_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(veltrix_tests PRIVATE
    VELTRIX_PRODUCT_DIR="${VELTRIX_PRODUCT_DIR}"
    VELTRIX_EXAMPLES_DIR="${VELTRIX_EXAMPLES_DIR}"
    VELTRIX_TESTBUILD_DIR="${CMAKE_BINARY_DIR}/program"
    VELTRIX_STANDIN_DIR="${CMAKE_BINARY_DIR}/standins"
    VELTRIX_TEST_SAVERS_DIR="${CMAKE_BINARY_DIR}/savers"
    VELTRIX_CONTROL_LIBRARY="$<TARGET_FILE:veltrix_monitor_control>")
target_link_options(veltrix_tests PRIVATE -static)
target_link_libraries(veltrix_tests PRIVATE veltrix_core gtest_main version psapi ntdll)
gtest_discover_tests(veltrix_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                     PROPERTIES TIMEOUT 120)

# The product may import nothing newer than Windows 98, nor may the monitor control's library for dialog editors.
add_test(NAME ProductImports.NothingNewerThanWindows98
         COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-imports.sh ${VELTRIX_PRODUCT_DIR}/veltrix.scr)
add_test(NAME ControlLibraryImports.NothingNewerThanWindows98
         COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-imports.sh ${VELTRIX_PRODUCT_DIR}/veltrix_monitor.dll)
add_test(NAME TryoutImports.NothingNewerThanWindows98
         COMMAND sh ${CMAKE_SOURCE_DIR}/tools/check-imports.sh ${VELTRIX_PRODUCT_DIR}/veltrix_tryout.exe)

# The monitor control's library is this repository's: its own builds make it, a saver's own project does not.
file(GLOB EXAMPLE_PROJECTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*/CMakeLists.txt)
set(EXAMPLE_TREES "")
foreach(example_project ${EXAMPLE_PROJECTS})
    get_filename_component(example_dir ${example_project} DIRECTORY)
    get_filename_component(example_name ${example_dir} NAME)
    list(APPEND EXAMPLE_TREES ${VELTRIX_EXAMPLES_DIR}/${example_name})
endforeach()
add_test(NAME ControlLibraryBuild.LeftOutOfOutsideSaverProjects
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/build_checks/control_library_targets.sh without ${EXAMPLE_TREES})
# The try-out program comes with the framework: every saver's own build has it at the top of its tree.
add_test(NAME TryoutBuild.AtTheTopOfEveryOutsideSaverBuild
         COMMAND sh -c "for tree; do [ -f \"$tree/veltrix_tryout.exe\" ] || { echo \"no veltrix_tryout.exe in $tree\"; exit 1; }; done" sh ${EXAMPLE_TREES})
add_test(NAME ControlLibraryBuild.BuiltByThisRepositorysOwnBuilds
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/build_checks/control_library_targets.sh with ${VELTRIX_PRODUCT_DIR}
                 ${CMAKE_BINARY_DIR})
