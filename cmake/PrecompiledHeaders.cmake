# The framework's headers cost about four seconds in every file that includes them,
# most of such a file's compile time. Each build tree compiles them once, into
# precompiled headers that every target using the framework shares: one for the
# libraries and programs, one with the test framework added for the tests. The
# consumers are compiled with the same flags and definitions as these two targets
# (global flags plus juce_lib's), so the compiler accepts the shared header; where it
# would not, it warns (-Winvalid-pch) and reads the headers as usual.
set(_juce_pch_headers
    <juce_gui_basics/juce_gui_basics.h>
    <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_formats/juce_audio_formats.h>)
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/pch/Empty.cpp" CONTENT "")

add_library(juce_headers_pch OBJECT "${PROJECT_BINARY_DIR}/pch/Empty.cpp")
target_link_libraries(juce_headers_pch PRIVATE juce_lib)
target_precompile_headers(juce_headers_pch PRIVATE ${_juce_pch_headers})

add_library(juce_test_headers_pch OBJECT "${PROJECT_BINARY_DIR}/pch/Empty.cpp")
target_link_libraries(juce_test_headers_pch PRIVATE juce_lib GTest::gtest)
target_precompile_headers(juce_test_headers_pch PRIVATE ${_juce_pch_headers} <gtest/gtest.h>)

# True in <out> when one of the targets is juce_lib or a library of ours built on it.
function(loftwright_uses_juce out)
    set(uses FALSE)
    foreach(dep ${ARGN})
        if(dep STREQUAL "juce_lib")
            set(uses TRUE)
        elseif(TARGET ${dep})
            get_target_property(dep_uses ${dep} LOFTWRIGHT_USES_JUCE)
            if(dep_uses)
                set(uses TRUE)
            endif()
        endif()
    endforeach()
    set(${out} ${uses} PARENT_SCOPE)
endfunction()

# loftwright_share_juce_pch(<target> <pch target> <sources>...)
# Compiles the target with the shared precompiled header, but for the files that ask
# the framework for its X headers: that switch must come before the framework's
# headers, which the shared header has already read.
function(loftwright_share_juce_pch target pch)
    target_precompile_headers(${target} REUSE_FROM ${pch})
    foreach(source ${ARGN})
        file(STRINGS "${source}" asks_for_x LIMIT_COUNT 1 REGEX "define JUCE_GUI_BASICS_INCLUDE_XHEADERS")
        if(asks_for_x)
            set_source_files_properties("${source}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
