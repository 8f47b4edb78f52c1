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

# The core reaches zlib only through its Inflater port: neither the library beside it nor
# zlib itself is included there.
file(GLOB_RECURSE core_files "${SOURCE_DIR}/src/core/*.h" "${SOURCE_DIR}/src/core/*.cpp")
foreach(file IN LISTS core_files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](compression/|zlib\\.h)")
    if(lines)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
        list(APPEND offenders "${name}: ${lines}")
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "The core includes neither src/compression nor zlib:\n  ${text}")
endif()
