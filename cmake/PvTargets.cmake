# Every source folder is one static library built from the files it holds, so that adding a file
# never means editing a shared list.
#   pv_library(<target> DEPENDS <libs...>)
function(pv_library target)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|qrc)$")
    if(compiled)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    else()
        # A folder of headers only (or not written yet) still gives its dependents the include path.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# One test executable per test folder, from the files it holds.
#   pv_test(<name> DEPENDS <libs...> [GUI] [BOTH_POP3_MODES] [LABELS <labels...>])
# GUI tests get a QApplication (offscreen) before the first test runs. BOTH_POP3_MODES runs every
# test a second time with PV_POP3_SEQUENTIAL=1: the program then sends one POP3 command at a time.
function(pv_test name)
    cmake_parse_arguments(ARG "GUI;BOTH_POP3_MODES" "" "DEPENDS;LABELS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE pv_test_support_gui)
    else()
        target_link_libraries(${name} PRIVATE pv_test_support)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    # The test mains set QT_QPA_PLATFORM, PV_SOURCE_DIR and PV_BINARY_DIR themselves, so a test
    # binary run by hand behaves as under ctest.
    if(ARG_LABELS)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES LABELS "${ARG_LABELS}")
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    endif()
    if(ARG_BOTH_POP3_MODES)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             TEST_SUFFIX ".sequential"
                             PROPERTIES ENVIRONMENT PV_POP3_SEQUENTIAL=1 LABELS "${ARG_LABELS}")
    endif()
endfunction()
