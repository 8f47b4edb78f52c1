# The program's identity for the desktop, the package and the about box, each read from
# the one place that holds it: the version from project(VERSION), the web address and
# the maintainer's address from their built-in defaults in the client's sources.

# The string constant `name = "..."` of the sources under src/, wherever it is defined.
function(vesk_source_constant name result)
    file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} line REGEX "${name} = \"")
        if(line MATCHES "${name} = \"([^\"]+)\"")
            # Configure again when the default changes.
            set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                                         ${source})
            set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "No ${name} = \"...\" in the sources under src/")
endfunction()

vesk_source_constant(kBuiltInWebAddress VESK_WEB_ADDRESS)
vesk_source_constant(kBuiltInMaintainerEmail VESK_MAINTAINER_EMAIL)
if(NOT VESK_WEB_ADDRESS MATCHES "^https?://([^/:]+)")
    message(FATAL_ERROR "The web address ${VESK_WEB_ADDRESS} names no host")
endif()

# The reverse-DNS id of the desktop entry, the icon and the AppStream data: the web
# address's host backwards, with underscores for hyphens as D-Bus names want them
# (https://vesk-telnet.example.org gives org.example.vesk_telnet).
string(REPLACE "-" "_" web_host "${CMAKE_MATCH_1}")
string(REPLACE "." ";" web_host_parts "${web_host}")
list(REVERSE web_host_parts)
list(JOIN web_host_parts "." VESK_APP_ID)
