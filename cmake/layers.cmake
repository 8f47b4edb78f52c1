# The folders of src/ from the bottom up, and the folders each one builds on directly
# ("core" stands for every folder of the core). The core's libraries link by this table,
# and tests/check_layer_includes.cmake fails on any include outside it, which the link
# lines alone cannot stop since every target has src/ as its include root.
set(VESK_CORE_FOLDERS core/text core/ports core/transcript core/game core/wire core/speech
                      core/session)
set(VESK_LAYERS ${VESK_CORE_FOLDERS} compression gmcp rules scripts ui/ports qt_text qt ui app)

set(VESK_USES_core/text "")
set(VESK_USES_core/ports core/text)
set(VESK_USES_core/transcript core/text)
set(VESK_USES_core/game core/text)
set(VESK_USES_core/wire core/text core/ports core/transcript core/game)
set(VESK_USES_core/speech core/text core/ports core/transcript)
set(VESK_USES_core/session core/text core/ports core/transcript core/game core/wire)
# Beside the core, with outside dependencies: the inflater behind the core's Inflater port
# (zlib), the GMCP reader behind its GmcpReader port (nlohmann's JSON), the rules engine (toml++, Vectorscan, PCRE2) and the scripts (Lua). The core
# knows nothing of them.
set(VESK_USES_compression core)
set(VESK_USES_gmcp core)
set(VESK_USES_rules core)
set(VESK_USES_scripts "")
set(VESK_USES_ui/ports core)
# Where bytes become Qt's text, and the font checks (the sizes the font dialog allows).
set(VESK_USES_qt_text core ui/ports)
# The Qt implementations of the ports; only src/app includes them.
set(VESK_USES_qt core qt_text ui/ports)
set(VESK_USES_ui core gmcp rules scripts qt_text ui/ports)
set(VESK_USES_app core compression gmcp rules scripts qt_text ui/ports qt ui)

# The library target of a folder: core/wire is vesk_core_wire.
function(vesk_layer_target folder out)
    string(REPLACE "/" "_" name "${folder}")
    set(${out} vesk_${name} PARENT_SCOPE)
endfunction()
