# Sanitizer builds live in their own build folders; the whole tree, JUCE included,
# is compiled with the same flags so that reports are complete.
if(LOFTWRIGHT_SANITIZE STREQUAL "address")
    set(_san "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
    add_compile_definitions(LOFTWRIGHT_SANITIZED=1)
elseif(LOFTWRIGHT_SANITIZE STREQUAL "thread")
    set(_san "-fsanitize=thread -fno-omit-frame-pointer")
    add_compile_definitions(LOFTWRIGHT_SANITIZED=1)
endif()
if(_san)
    # Line tables are all a report needs; full debug information of the framework's
    # headers makes every file of a sanitizer tree compile several times slower.
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_C_FLAGS "${CMAKE_C_FLAGS} ${_san}")
    set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${_san}")
    set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} ${_san}")
    set(CMAKE_SHARED_LINKER_FLAGS "${CMAKE_SHARED_LINKER_FLAGS} ${_san}")
endif()
