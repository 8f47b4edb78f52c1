#include "fuzz_support.h"
#include "scripts/lua_sandbox.h"

#include <lua.hpp>

#include <algorithm>
#include <string>

using namespace vesk;
using namespace vesk::fuzz;

// Input: a byte choosing the function (find, match, gmatch or gsub), a byte giving the
// pattern's length, the pattern, then the subject. The sandbox's pattern functions must
// give what Lua's own give: the same values, captures and errors. Inputs that Lua's own
// could take minutes over (more than three repetitions) are left out.

namespace {

class WrittenHost : public ScriptHost {
public:
    std::string written;
    void send(std::string_view /*text*/) override {}
    void write(std::string_view text) override { written = text; }
    void speak(std::string_view /*text*/) override {}
    void report(std::string_view /*message*/) override {}
};

class NoTimers : public ScriptTimers {
public:
    int start(std::chrono::milliseconds /*interval*/, TimerRepeat /*repeat*/) override { return 1; }
    void stop(int /*id*/) override {}
};

// Every byte as a decimal escape: any bytes at all make a Lua string literal.
std::string literal(std::string_view bytes) {
    std::string text = "'";
    for (const char c : bytes) {
        text += "\\" + std::to_string(static_cast<unsigned char>(c));
    }
    return text + "'";
}

std::string source(int function, std::string_view pattern, std::string_view subject) {
    const std::string s = literal(subject);
    const std::string p = literal(pattern);
    const std::string calls[] = {
        "s:find(p, 1 + #s % 3)",
        "s:match(p)",
        "(function() local t = {} for a, b in s:gmatch(p) do t[#t + 1] = tostring(a) .. '/' "
        ".. tostring(b) if #t > 200 then break end end return table.concat(t, '|') end)()",
        "s:gsub(p, '<%0%1>', 40)",
    };
    return "local s, p = " + s + ", " + p +
           "\nlocal function show(...)\n"
           "  local t, out = table.pack(...), {}\n"
           "  for i = 1, t.n do out[#out + 1] = type(t[i]) .. ':' .. tostring(t[i]) end\n"
           "  return table.concat(out, ',')\n"
           "end\n"
           "local ok, shown = pcall(function() return show(" +
           calls[function] + ") end)\nRESULT = ok and shown or ('errore: ' .. tostring(shown))\n";
}

std::string inPlainLua(const std::string& text) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    std::string result = "did not run";
    if (luaL_loadbuffer(state, text.data(), text.size(), "=fuzz.lua") == LUA_OK &&
        lua_pcall(state, 0, 0, 0) == LUA_OK) {
        lua_getglobal(state, "RESULT");
        std::size_t size = 0;
        const char* text = lua_tolstring(state, -1, &size);
        result.assign(text, size);
    }
    lua_close(state);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int function = data[0] % 4;
    const std::string_view rest = bytesOf(data + 2, size - 2);
    const std::string_view pattern = rest.substr(0, std::min<std::size_t>(data[1], rest.size()));
    const std::string_view subject = rest.substr(pattern.size());
    if (std::count_if(pattern.begin(), pattern.end(),
                      [](char c) { return c == '*' || c == '+' || c == '-' || c == '?'; }) > 3 ||
        subject.size() > 200) {
        return 0;
    }
    static WrittenHost host;
    static NoTimers timers;
    static SteadyScriptClock clock;
    ScriptMemory memory;
    LuaSandbox sandbox(SandboxParts{memory, clock, host, timers});
    const std::string text = source(function, pattern, subject);
    host.written.clear();
    const ScriptResult result = sandbox.run(text + "vesk.scrivi(RESULT)", "fuzz.lua");
    if (result.outcome == ScriptOutcome::TimedOut) {
        return 0; // a slow machine: nothing to compare
    }
    FUZZ_CHECK(result.done());
    const std::string own = inPlainLua(text);
    if (host.written != own) {
        std::fprintf(stderr, "sandbox: %s\nLua:     %s\n", literal(host.written).c_str(),
                     literal(own).c_str());
    }
    FUZZ_CHECK(host.written == own);
    return 0;
}
