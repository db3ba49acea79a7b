# Writes the build stamp source: the source's commit and whether its working tree had
# changes (both from git when SOURCE_DIR is the top of a git checkout, else empty and
# false), and the time the stamp was taken (YYYYMMDDhhmmss, UTC). Never fails for want
# of git.
#
# Run on every build, it rewrites OUTPUT only when the commit or the dirty flag
# changed, so an unchanged source recompiles and relinks nothing. The time is
# therefore when the build first saw this commit and working-tree state, not the time
# of the latest link.
#
# cmake -DSOURCE_DIR=... -DGIT_EXECUTABLE=... -DTEMPLATE=... -DOUTPUT=... -P WriteBuildInfo.cmake

set(commit "")
set(dirty false)
if(GIT_EXECUTABLE AND EXISTS "${GIT_EXECUTABLE}")
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
        OUTPUT_VARIABLE top RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed)
        file(REAL_PATH "${top}" top)
        file(REAL_PATH "${SOURCE_DIR}" source)
    endif()
    # A source folder inside some other checkout is not a checkout of its own.
    if(NOT failed AND top STREQUAL source)
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short HEAD
            OUTPUT_VARIABLE head RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(NOT failed AND head MATCHES "^[0-9a-f]+$")
            set(commit "${head}")
            # Untracked files count: every source file in a folder is compiled.
            execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain
                OUTPUT_VARIABLE changes RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(failed OR NOT changes STREQUAL "")
                set(dirty true)
            endif()
        endif()
    endif()
endif()

set(BUILD_INFO_KEY "${commit} dirty=${dirty}")
if(EXISTS "${OUTPUT}")
    file(STRINGS "${OUTPUT}" previous REGEX "^// source: ")
    if(previous STREQUAL "// source: ${BUILD_INFO_KEY}")
        return()
    endif()
endif()

set(BUILD_INFO_COMMIT "${commit}")
set(BUILD_INFO_DIRTY "${dirty}")
string(TIMESTAMP BUILD_INFO_TIME "%Y%m%d%H%M%S" UTC)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
