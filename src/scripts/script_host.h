#pragma once

#include <string_view>

namespace vesk {

// What a script does to the client through the vesk table. Texts are UTF-8.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // vesk.invia: sent as a typed command is, without entering the history.
    virtual void send(std::string_view text) = 0;
    // vesk.scrivi and print: a line of the client's own in the transcript.
    virtual void write(std::string_view text) = 0;
    // vesk.leggi: spoken by the client's voice.
    virtual void speak(std::string_view text) = 0;
    // What went wrong in a script: one status line of the client.
    virtual void report(std::string_view message) = 0;
};

} // namespace vesk
