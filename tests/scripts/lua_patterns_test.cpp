/*
 * Runs a table of pattern expressions twice, once inside the sandbox and once in an ordinary Lua
 * state, and requires the same line of text from both. One Lua snippet, built around the
 * expression, serves both sides and leaves its result in the global RESULT. The sandbox side
 * passes that global to vesk.scrivi, which the recording host keeps; the plain side reads it off
 * the Lua stack. No expected values are written down: the linked Lua library supplies them.
 */
#include "sandbox_fixture.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>

namespace vesk::test {
namespace {

// Runs `expression` and shows every value it gives, or its error, as one line.
std::string shownBy(const std::string& expression) {
    // table.pack keeps the count in t.n, so a nil among the values still shows, as "nil:nil",
    // where #t might stop short of it. For ('hello world'):find('o w') the line is
    // "number:5,number:7". An expression that raises gives "errore: " and the message, because
    // pcall turns the error into an ordinary result.
    return "local function show(...)\n"
           "  local t, out = table.pack(...), {}\n"
           "  for i = 1, t.n do out[#out + 1] = type(t[i]) .. ':' .. tostring(t[i]) end\n"
           "  return table.concat(out, ',')\n"
           "end\n"
           "local ok, shown = pcall(function() return show(" +
           expression +
           ") end)\n"
           "RESULT = ok and shown or ('errore: ' .. tostring(shown))\n";
}

// The same expression in a Lua of the library's own, with nothing replaced.
std::string inPlainLua(const std::string& expression) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    std::string result;
    const std::string source = shownBy(expression);
    // Named as the fixture names its scripts, for the same messages.
    if (luaL_loadbuffer(state, source.data(), source.size(), "=prova.lua") == LUA_OK &&
        lua_pcall(state, 0, 0, 0) == LUA_OK) {
        lua_getglobal(state, "RESULT");
        // The length is fetched with the pointer so that a zero byte inside a result would not cut
        // it short.
        std::size_t size = 0;
        const char* text = lua_tolstring(state, -1, &size);
        // Copied before lua_close, which frees the string that text points to.
        result.assign(text, size);
    } else {
        // Reached when the snippet itself does not load or run, as with a syntax error in an
        // expression. Pattern errors do not come here: the pcall inside the snippet has already
        // made them part of RESULT.
        result = std::string("did not run: ") + lua_tostring(state, -1);
    }
    lua_close(state);
    return result;
}

// Lua's own pattern functions against the sandbox's, which read the clock as they go:
// the same values, captures and errors for every feature of the patterns.
TEST_F(SandboxFixture, PatternFunctionsGiveWhatLuasOwnGive) {
    // Escapes pass through C++ first, so '\\t' reaches Lua as \t. Some rows sit at edges of the
    // matcher: 33 captures pass Lua's usual limit of 32, and gmatch('a', 2) over 'abcabc' counts 1
    // because it starts after the first 'a'. In gmatch a leading '^' is no anchor, so '^a' is
    // found twice in '^a^a'.
    const std::string expressions[] = {
        "('hello world'):find('o w')",
        "('hello world'):find('o', 6)",
        "('hello'):find('l', -2)",
        "('hello'):find('l', 100)",
        "('hello'):find('', 6)",
        "('hello'):find('', 10)",
        "('a.b'):find('.', 1, true)",
        "('a.b'):find('.')",
        "('a+b'):find('+', 1, true)",
        "('hello world from Lua'):match('^(%w+)')",
        "('key = value'):match('(%w+)%s*=%s*(%w+)')",
        "('  trim  '):match('^%s*(.-)%s*$')",
        "('THE (quick) fox'):find('%((%a+)%)')",
        "('f(a(b)c)d'):match('%b()')",
        "('f(a(b c)d'):match('%b()')",
        "('THE (quick) fox'):gsub('%f[%a]%a+', string.lower)",
        "('word end'):find('%f[%W]')",
        "('hello world'):gsub('o', '0', 1)",
        "('hello'):gsub('', '-')",
        "('abc'):gsub('%w', '%0%0')",
        "('abc'):gsub('(%w)', '%1-%%')",
        "('hello world'):gsub('(%w+)', {hello = 'ciao'})",
        "('x = 1, y = 2'):gsub('(%w+) = (%w+)', '%2 = %1')",
        "('abc'):gsub('^a', 'A')",
        "('aaa'):gsub('()a', '%1')",
        "('abc'):gsub('.', function(c) if c == 'b' then return false end return c:upper() end)",
        "('abc'):gsub('.', {a = 1, b = true})",
        "('abc'):gsub('%w', '%2')",
        "('abc'):gsub('a', '%x')",
        "('abc'):find('[a')",
        "('abc'):find('%')",
        "('abc'):find('(a')",
        "('abc'):find('a)')",
        "('abc'):find('%1')",
        "('abc'):find('%b')",
        "('abc'):find('%fa')",
        "('aaa'):find('()a()')",
        "('hello'):match('.-(l+)(.*)')",
        "('hello'):match('(h)(e)(l)(l)(o)')",
        "('hello'):match('l*')",
        "('hello'):match('he?l+o-')",
        "('[x]'):find('[]]')",
        "('a-b'):find('[a-]', 2)",
        "('x^y'):find('[%^]')",
        "('x^y'):find('[^x]')",
        "('b7'):find('[a-c%d]+')",
        "('aXb1 \\t.'):match('(%u)(%l)(%d)(%s+)(%c)(%p)')",
        "('a1b'):match('%D+')",
        "('a\\0b'):gsub('%z', '0')",
        "('a\\0b'):match('%Z+')",
        "('$x$'):find('$x')",
        "('x$'):find('x$')",
        "('abc'):find('^b')",
        "('abc'):find('c$', -1)",
        "('dup dup'):match('(%a+) %1')",
        "(('x'):rep(250)):match(('x?'):rep(250))",
        "(('x'):rep(40)):find(('(x)'):rep(33))",
        "(function() local t = {} for w in ('one two  three'):gmatch('%a+') do t[#t + 1] = w end"
        " return table.concat(t, '|') end)()",
        "(function() local t = {} for w in ('abc'):gmatch('%a*') do t[#t + 1] = w end"
        " return table.concat(t, '|') end)()",
        "(function() local t = {} for k, v in ('k1=v1, k2=v2'):gmatch('(%w+)=(%w+)') do"
        " t[#t + 1] = k .. v end return table.concat(t, '|') end)()",
        "(function() local n = 0 for _ in ('abcabc'):gmatch('a', 2) do n = n + 1 end return n "
        "end)()",
        "(function() local n = 0 for _ in ('^a^a'):gmatch('^a') do n = n + 1 end return n end)()",
        "(function() local t = {} for p in ('ab'):gmatch('()') do t[#t + 1] = p end"
        " return table.concat(t, '|') end)()",
    };
    for (const std::string& expression : expressions) {
        SCOPED_TRACE(expression);
        // The host lives through the whole loop; without this, index 0 below would stay the first
        // expression's line.
        host.written.clear();
        const ScriptResult result = run(shownBy(expression) + "vesk.scrivi(RESULT)");
        ASSERT_TRUE(result.done()) << result.message;
        ASSERT_EQ(host.written.size(), 1U);
        EXPECT_EQ(host.written[0], inPlainLua(expression));
    }
}

} // namespace
} // namespace vesk::test
