# JUCE's modules, compiled once into one static library (`juce_lib`) that the
# application, the tests and the benchmarks all link. Debian's JUCE uses the
# system's codec, image and compression libraries instead of its bundled copies.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET
    alsa freetype2 libcurl flac vorbisfile vorbisenc vorbis ogg zlib libpng libjpeg)

add_library(juce_lib STATIC)
target_link_libraries(juce_lib
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_basics
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
    PUBLIC
        PkgConfig::JUCE_SYSTEM_LIBS
        ${CMAKE_DL_LIBS}
        pthread
        rt)

target_compile_definitions(juce_lib PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_WEB_BROWSER=0
    JUCE_JACK=1
    JUCE_ALSA=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_INCLUDE_FLAC_CODE=0
    JUCE_INCLUDE_OGGVORBIS_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XSHM=1
    JUCE_USE_XRENDER=0
    JUCE_USE_XCURSOR=1
    JUCE_MODAL_LOOPS_PERMITTED=1)

# A JACK patchbay shows the application's ports under the application's name. Only the
# audio devices module reads it, so only that file is compiled with it.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp" PROPERTIES
    COMPILE_DEFINITIONS "JUCE_JACK_CLIENT_NAME=\"Bass Loftwright\"")

# Consumers see the same module include paths and availability flags.
target_include_directories(juce_lib INTERFACE
    $<TARGET_PROPERTY:juce_lib,INCLUDE_DIRECTORIES>)
target_compile_definitions(juce_lib INTERFACE
    $<TARGET_PROPERTY:juce_lib,COMPILE_DEFINITIONS>)
set_target_properties(juce_lib PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN OFF)
target_compile_options(juce_lib PRIVATE -w)
# Threaded code throughout: everything built on the framework is compiled with
# -pthread, the same flags the shared precompiled headers are made with.
target_compile_options(juce_lib PUBLIC -pthread)
