# Fails when a file of the core, the window or the text boundary includes a header of
# src/platform/qt: only src/app wires the Qt implementations in. Every target has src/ as
# its include root, so the link lines alone cannot stop such an include.
#   cmake -DSOURCE_DIR=<repository> -P check_layer_includes.cmake
set(offenders "")
foreach(dir core ui qt_text)
    file(GLOB_RECURSE files "${SOURCE_DIR}/src/${dir}/*.h" "${SOURCE_DIR}/src/${dir}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]platform/qt/")
        if(lines)
            file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
            list(APPEND offenders "${name}: ${lines}")
        endif()
    endforeach()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "Only src/app may include src/platform/qt:\n  ${text}")
endif()
