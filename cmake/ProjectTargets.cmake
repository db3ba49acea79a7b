# Helpers for the project's own libraries, tests and benchmarks.

find_package(GTest REQUIRED)
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)

set(LOFTWRIGHT_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

# loftwright_library(<target> [DEPS <targets>...] [EXCLUDE <files>...] [MODEL])
# Every .cpp below the calling folder (but the EXCLUDEd ones) goes into one static
# library. MODEL marks the physical-model code: it is built with -ffp-contract=off so
# a render gives the same samples whatever the thread count.
function(loftwright_library target)
    cmake_parse_arguments(ARG "MODEL" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
    endforeach()
    list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.cpp$")
    if(NOT compiled)
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE
            "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/lib")
        if(ARG_DEPS)
            target_link_libraries(${target} INTERFACE ${ARG_DEPS})
        endif()
        return()
    endif()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC
        "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/lib")
    target_compile_options(${target} PRIVATE ${LOFTWRIGHT_WARNINGS})
    if(ARG_MODEL)
        target_compile_options(${target} PRIVATE -ffp-contract=off)
    endif()
    if(ARG_DEPS)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    endif()
    loftwright_uses_juce(uses_juce ${ARG_DEPS})
    if(uses_juce)
        set_target_properties(${target} PROPERTIES LOFTWRIGHT_USES_JUCE TRUE)
        loftwright_share_juce_pch(${target} juce_headers_pch ${compiled})
    endif()
    # Batched once the folder is read, so that the files its list gives flags of their
    # own after this call stay apart.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL loftwright_batches [[${target}]] [[${compiled}]])")
endfunction()

# loftwright_batches(<target> <sources>...)
# Compiles the sources four at a time, each batch as one generated file that includes
# them: every file compiled on its own pays for reading the shared precompiled header
# and for its own copy of the framework's and the test framework's inline code, about
# three seconds that a batch pays once. Four halves the compile time of the test files
# and of the libraries, while a change to one file recompiles only three others. The
# files without the shared header, or with flags or definitions of their own, are
# compiled on their own. A batch names its files by their path from the batch, not by
# the full path as CMake's UNITY_BUILD would, so that the compiler cache serves a
# build in another checkout too (CCACHE_BASEDIR, scripts/build.sh).
function(loftwright_batches target)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches")
    set(batch "")
    set(count 0)
    set(index 0)
    foreach(source ${ARGN})
        get_source_file_property(alone "${source}" SKIP_PRECOMPILE_HEADERS)
        get_source_file_property(options "${source}" COMPILE_OPTIONS)
        get_source_file_property(definitions "${source}" COMPILE_DEFINITIONS)
        if(alone OR options OR definitions)
            continue()
        endif()
        set_source_files_properties("${source}" PROPERTIES HEADER_FILE_ONLY ON)
        file(RELATIVE_PATH path "${dir}" "${source}")
        string(APPEND batch "#include \"${path}\"\n")
        math(EXPR count "${count} + 1")
        if(count EQUAL 4)
            file(CONFIGURE OUTPUT "${dir}/${index}.cpp" CONTENT "${batch}" @ONLY)
            target_sources(${target} PRIVATE "${dir}/${index}.cpp")
            set(batch "")
            set(count 0)
            math(EXPR index "${index} + 1")
        endif()
    endforeach()
    if(count GREATER 0)
        file(CONFIGURE OUTPUT "${dir}/${index}.cpp" CONTENT "${batch}" @ONLY)
        target_sources(${target} PRIVATE "${dir}/${index}.cpp")
    endif()
endfunction()

# loftwright_tests(<name> DEPS <targets>...)
# Every .cpp in the calling folder becomes part of the test executable <name>_tests,
# which the target all_tests builds. Test suites whose name contains "Threaded" are
# also run under ThreadSanitizer: the target threaded_tests builds the test
# executables that hold such suites. A ThreadSanitizer tree runs nothing else, so
# there an executable holds only the files with such suites and the helpers (the
# files without tests), and a folder without such suites has none.
function(loftwright_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    set(threaded_and_helpers "")
    set(has_threaded FALSE)
    foreach(source ${sources})
        file(STRINGS "${source}" threaded LIMIT_COUNT 1
            REGEX "^(TEST|TEST_F|TEST_P) *\\( *[A-Za-z0-9_]*Threaded")
        file(STRINGS "${source}" has_tests LIMIT_COUNT 1
            REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P) *\\(")
        if(threaded OR NOT has_tests)
            list(APPEND threaded_and_helpers "${source}")
        endif()
        if(threaded)
            set(has_threaded TRUE)
        endif()
    endforeach()
    if(LOFTWRIGHT_SANITIZE STREQUAL "thread")
        if(NOT has_threaded)
            return()
        endif()
        set(sources ${threaded_and_helpers})
    endif()
    if(NOT sources)
        return()
    endif()
    add_executable(${name}_tests ${sources})
    # In a batch the test files are included files, whose classes GCC then expects to
    # have no bases from an unnamed namespace, as in a header; a test file is no header.
    target_compile_options(${name}_tests PRIVATE ${LOFTWRIGHT_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    target_include_directories(${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
    loftwright_uses_juce(uses_juce ${ARG_DEPS})
    if(uses_juce)
        loftwright_share_juce_pch(${name}_tests juce_test_headers_pch ${sources})
    endif()
    loftwright_batches(${name}_tests ${sources})
    add_dependencies(all_tests ${name}_tests)
    if(has_threaded)
        add_dependencies(threaded_tests ${name}_tests)
    endif()
    # The X clipboard is one per display and every test shares the display, so the
    # suites that read back what they copied ("Clipboard" in their name) take turns.
    set(clipboard_suites "")
    foreach(source ${sources})
        file(STRINGS "${source}" uses_clipboard LIMIT_COUNT 1
            REGEX "^(TEST|TEST_F|TEST_P) *\\( *[A-Za-z0-9_]*Clipboard")
        if(uses_clipboard)
            set(clipboard_suites "*Clipboard*.*")
            break()
        endif()
    endforeach()
    if(clipboard_suites)
        gtest_discover_tests(${name}_tests
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
            DISCOVERY_TIMEOUT 60
            TEST_FILTER "${clipboard_suites}"
            PROPERTIES LABELS ${name} RESOURCE_LOCK x_clipboard)
        set(other_suites "-${clipboard_suites}")
    else()
        set(other_suites "*")
    endif()
    gtest_discover_tests(${name}_tests
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "${other_suites}"
        PROPERTIES LABELS ${name})
endfunction()
