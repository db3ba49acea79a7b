# loftwright_build_info(<target>)
# Adds the build stamp (appkit/BuildInfo.h) to a library: one small generated source
# that WriteBuildInfo.cmake brings up to date before every build, touching it only
# when the commit or the working tree's dirty flag changed.
find_package(Git QUIET)

function(loftwright_build_info target)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/BuildInfo.cpp")
    set(write ${CMAKE_COMMAND}
        "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
        "-DGIT_EXECUTABLE=${GIT_EXECUTABLE}"
        "-DTEMPLATE=${PROJECT_SOURCE_DIR}/cmake/BuildInfo.cpp.in"
        "-DOUTPUT=${output}"
        -P "${PROJECT_SOURCE_DIR}/cmake/WriteBuildInfo.cmake")
    execute_process(COMMAND ${write})
    add_custom_target(${target}_build_info
        COMMAND ${write}
        BYPRODUCTS "${output}"
        COMMENT "Build stamp"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}")
    add_dependencies(${target} ${target}_build_info)
endfunction()
