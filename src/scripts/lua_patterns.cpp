/*
 * Gives a Lua state its own string.find, match, gmatch and gsub, all built on one backtracking
 * matcher. Each function describes subject and pattern in a MatchState and calls match from one
 * start after another; match recurses for captures and repetitions and returns the end of the
 * match, or null. A branch that fails undoes its captures, so after a success the MatchState holds
 * those of the match, ready to be pushed as Lua values. prepareState comes once before a search
 * and prepareAgain before each start, since it alone empties the capture list. The pointers lead
 * into Lua strings, which must stay reachable throughout.
 */
#include "scripts/lua_patterns.h"

#include "scripts/lua_sandbox.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string_view>

// Lua 5.4's pattern matching (lstrlib.c) as it is, with its messages, written again with
// one change: every so many steps the matcher reads the clock of the time limit, and a
// call past its time stops there as a loop in Lua code would. Lua errors unwind with
// longjmp, so nothing here owns anything that a destructor would have to free.

namespace vesk {
namespace {

constexpr int kMaxCaptures = 32;
// Bounds the nesting of match calls, and with it the C stack a pattern can use.
constexpr int kMaxDepth = 200;
constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Both marks are negative, so they cannot be mistaken for a capture's real length.
constexpr std::ptrdiff_t kUnfinished = -1;
constexpr std::ptrdiff_t kPosition = -2;
// The clock is read once in this many steps: a step is a try of the pattern at a place
// of the subject, or one character taken by a repetition.
constexpr unsigned kStepsPerClock = 1024;

// One search's bounds, captures and counters. The ends are kept as pointers because subject and
// pattern may hold '\0' bytes. Captures 0 to level - 1 are in use, in the order of their opening
// parentheses.
struct MatchState {
    const char* sourceInit;
    const char* sourceEnd;
    const char* patternEnd;
    lua_State* state;
    // How many more match calls may nest; counts down from kMaxDepth.
    int depth;
    int level;
    // Runs on across start positions, so many short tries reach the clock as one long try does.
    unsigned steps;
    struct {
        const char* init;
        std::ptrdiff_t length;
    } capture[kMaxCaptures];
};

// The C character tests are undefined for negative values other than EOF, which a plain char from
// 0x80 up can be.
int uchar(char c) {
    return static_cast<unsigned char>(c);
}

void step(MatchState* ms) {
    if (++ms->steps % kStepsPerClock == 0) {
        LuaSandbox::checkTime(ms->state);
    }
}

const char* match(MatchState* ms, const char* s, const char* p);

// Takes the digit as a character: '1' becomes index 0. '0' becomes -1 and is refused, as is a
// group not yet opened or still open.
int checkCapture(MatchState* ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].length == kUnfinished) {
        return luaL_error(ms->state, "invalid capture index %%%d", l + 1);
    }
    return l;
}

// Searches from the newest capture down, so a ')' closes the innermost group still open.
int captureToClose(MatchState* ms) {
    for (int level = ms->level - 1; level >= 0; --level) {
        if (ms->capture[level].length == kUnfinished) {
            return level;
        }
    }
    return luaL_error(ms->state, "invalid pattern capture");
}

// Returns the place just past one pattern item (a character, an escape or a bracket set), where a
// repetition sign would stand.
const char* classEnd(MatchState* ms, const char* p) {
    switch (*p++) {
    case kEscape:
        if (p == ms->patternEnd) {
            luaL_error(ms->state, "malformed pattern (ends with '%%')");
        }
        return p + 1;
    case '[':
        if (*p == '^') {
            ++p;
        }
        // The test for ']' comes after a character is taken, so a ']' right after '[' or '[^'
        // belongs to the set: "[]]" is a set holding ']'.
        do { // look for a ']'
            if (p == ms->patternEnd) {
                luaL_error(ms->state, "malformed pattern (missing ']')");
            }
            if (*(p++) == kEscape && p < ms->patternEnd) {
                ++p; // an escape such as '%]'
            }
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// The classes %a, %c, ... as the C library's character tests see them.
struct CharacterClass {
    char name;
    int (*test)(int);
};
constexpr CharacterClass kClasses[] = {
    {'a', [](int c) { return std::isalpha(c); }}, {'c', [](int c) { return std::iscntrl(c); }},
    {'d', [](int c) { return std::isdigit(c); }}, {'g', [](int c) { return std::isgraph(c); }},
    {'l', [](int c) { return std::islower(c); }}, {'p', [](int c) { return std::ispunct(c); }},
    {'s', [](int c) { return std::isspace(c); }}, {'u', [](int c) { return std::isupper(c); }},
    {'w', [](int c) { return std::isalnum(c); }}, {'x', [](int c) { return std::isxdigit(c); }},
    {'z', [](int c) { return c == 0 ? 1 : 0; }}, // '\0', as Lua 5.1 wrote it and 5.4 still reads
};

// Whether c is in the class named cl (upper case: outside it); any other cl is itself.
bool matchClass(int c, int cl) {
    // Lower case finds the class, and the case of cl then decides the sense: for %D the entry is
    // 'd', and a digit gives false. A sign such as the '.' of "%." names no class and is compared
    // as itself.
    const int lower = std::tolower(cl);
    for (const CharacterClass& named : kClasses) {
        if (named.name == lower) {
            const bool found = named.test(c) != 0;
            return std::isupper(cl) != 0 ? !found : found;
        }
    }
    return cl == c;
}

// p at the '[', ec at the ']'.
bool matchBracketClass(int c, const char* p, const char* ec) {
    // The answer when c is found in the set; a leading '^' turns it round.
    bool inside = true;
    if (*(p + 1) == '^') {
        inside = false;
        ++p;
    }
    // Stepping before reading skips the '[' or the '^'.
    while (++p < ec) {
        if (*p == kEscape) {
            ++p;
            if (matchClass(c, uchar(*p))) {
                return inside;
            }
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // From the low end to the high end of the range. A '-' just before the closing ']'
            // fails the test above and is an ordinary character.
            p += 2;
            if (uchar(*(p - 2)) <= c && c <= uchar(*p)) {
                return inside;
            }
        } else if (uchar(*p) == c) {
            return inside;
        }
    }
    return !inside;
}

// Tests one subject character against the item from p to ep, taking nothing. At the subject's end
// it is false even for '.', which is what stops the repetitions.
bool singleMatch(MatchState* ms, const char* s, const char* p, const char* ep) {
    if (s >= ms->sourceEnd) {
        return false;
    }
    const int c = uchar(*s);
    switch (*p) {
    case '.':
        return true;
    case kEscape:
        return matchClass(c, uchar(*(p + 1)));
    case '[':
        return matchBracketClass(c, p, ep - 1);
    default:
        return uchar(*p) == c;
    }
}

// p is at the two delimiters after "%b". On "(a(b))" the depth goes 1, 2, 1, 0 and the result is
// just past the last ')'.
const char* matchBalance(MatchState* ms, const char* s, const char* p) {
    if (p >= ms->patternEnd - 1) {
        luaL_error(ms->state, "malformed pattern (missing arguments to '%%b')");
    }
    if (s >= ms->sourceEnd || *s != *p) {
        return nullptr;
    }
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms->sourceEnd) {
        step(ms);
        // Tested before the opening one, so with two equal delimiters the next occurrence closes.
        if (*s == close) {
            if (--depth == 0) {
                return s + 1;
            }
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Greedy repetition: counts how far the item goes, then gives characters back until the rest of
// the pattern fits. For "a*ab" on "aaab" it takes 3, fails to find "ab" there, and succeeds with
// 2.
const char* maxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;
    while (singleMatch(ms, s + i, p, ep)) {
        step(ms);
        ++i;
    }
    // The most repetitions first, then one fewer each time.
    while (i >= 0) {
        if (const char* result = match(ms, s + i, ep + 1)) {
            return result;
        }
        --i;
    }
    return nullptr;
}

// Shortest repetition: tries the rest of the pattern first and takes one more character only when
// that fails. "<.->" on "<a><b>" therefore stops at "<a>". The steps are counted by the calls to
// match.
const char* minExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    while (true) {
        if (const char* result = match(ms, s, ep + 1)) {
            return result;
        }
        if (!singleMatch(ms, s, p, ep)) {
            return nullptr;
        }
        ++s;
    }
}

// Opens a capture and matches the rest of the pattern inside this call, so that a failure can take
// the capture back. `what` is kUnfinished for a group and kPosition for "()", which needs no
// closing.
const char* startCapture(MatchState* ms, const char* s, const char* p, std::ptrdiff_t what) {
    const int level = ms->level;
    if (level >= kMaxCaptures) {
        luaL_error(ms->state, "too many captures");
    }
    ms->capture[level].init = s;
    ms->capture[level].length = what;
    ms->level = level + 1;
    const char* result = match(ms, s, p);
    if (result == nullptr) {
        --ms->level;
    }
    return result;
}

const char* endCapture(MatchState* ms, const char* s, const char* p) {
    const int l = captureToClose(ms);
    ms->capture[l].length = s - ms->capture[l].init;
    const char* result = match(ms, s, p);
    if (result == nullptr) {
        // Opened again, because an earlier choice may yet close it at another place.
        ms->capture[l].length = kUnfinished;
    }
    return result;
}

// A back reference: the subject must repeat, byte for byte, what the capture holds. The room left
// is compared first, so memcmp does not read past the subject.
const char* matchCapture(MatchState* ms, const char* s, int l) {
    l = checkCapture(ms, l);
    const auto length = static_cast<std::size_t>(ms->capture[l].length);
    if (static_cast<std::size_t>(ms->sourceEnd - s) >= length &&
        std::memcmp(ms->capture[l].init, s, length) == 0) {
        return s + length;
    }
    return nullptr;
}

// Where the pattern from p matches the subject from s, ending; null where it does not.
const char* match(MatchState* ms, const char* s, const char* p) {
    // With 200 allowed, the 201st nested call raises the error. Plain items go round the loop
    // below and cost no depth.
    if (ms->depth-- == 0) {
        luaL_error(ms->state, "pattern too complex");
    }
    step(ms);
    while (p != ms->patternEnd) {
        // Left false, it ends the loop: s is then the final answer, either null or the end found
        // by a nested call that matched all the rest.
        bool more = false; // a tail of the pattern to go on with, from s
        switch (*p) {
        case '(':
            // "()" skips both parentheses and records a position.
            s = *(p + 1) == ')' ? startCapture(ms, s, p + 2, kPosition)
                                : startCapture(ms, s, p + 1, kUnfinished);
            break;
        case ')':
            s = endCapture(ms, s, p + 1);
            break;
        case '$':
            // An anchor only as the pattern's last character; anywhere else '$' is matched as
            // itself.
            if (p + 1 == ms->patternEnd) {
                s = s == ms->sourceEnd ? s : nullptr;
                break;
            }
            goto single;
        case kEscape:
            switch (*(p + 1)) {
            case 'b':
                s = matchBalance(ms, s, p + 2);
                if (s != nullptr) {
                    // Past '%', 'b' and the two delimiters.
                    p += 4;
                    more = true;
                }
                break;
            case 'f': {
                p += 2;
                if (*p != '[') {
                    luaL_error(ms->state, "missing '[' after '%%f' in pattern");
                }
                const char* ep = classEnd(ms, p);
                // The subject's true beginning, not the start of this search, decides: with a
                // later start the character before it is still seen.
                const char previous = s == ms->sourceInit ? '\0' : *(s - 1);
                // At the subject's end Lua reads its terminating '\0'.
                const char current = s < ms->sourceEnd ? *s : '\0';
                // The frontier lies where the set begins to hold: "%f[%a]" fits before the 'c' of
                // "1cat", where '1' is outside and 'c' inside. s does not move.
                if (!matchBracketClass(uchar(previous), p, ep - 1) &&
                    matchBracketClass(uchar(current), p, ep - 1)) {
                    p = ep;
                    more = true;
                } else {
                    s = nullptr;
                }
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                s = matchCapture(ms, s, uchar(*(p + 1)));
                if (s != nullptr) {
                    p += 2;
                    more = true;
                }
                break;
            default:
                goto single;
            }
            break;
        default:
        single : {
            // ep is where a repetition sign would be. At the pattern's end it reads the '\0' Lua
            // keeps after a string, which is no such sign.
            const char* ep = classEnd(ms, p);
            if (!singleMatch(ms, s, p, ep)) {
                // These three accept no occurrence, so the match goes on after the sign; '+' and a
                // bare item fail.
                if (*ep == '*' || *ep == '?' || *ep == '-') {
                    p = ep + 1;
                    more = true;
                } else {
                    s = nullptr;
                }
                break;
            }
            switch (*ep) {
            case '?':
                // Tries with the character taken first, and without it only if the rest then
                // fails.
                if (const char* result = match(ms, s + 1, ep + 1)) {
                    s = result;
                } else {
                    p = ep + 1;
                    more = true;
                }
                break;
            case '+':
                // singleMatch has already found the one occurrence '+' requires, so counting
                // starts after it.
                s = maxExpand(ms, s + 1, p, ep);
                break;
            case '*':
                s = maxExpand(ms, s, p, ep);
                break;
            case '-':
                s = minExpand(ms, s, p, ep);
                break;
            default:
                ++s;
                p = ep;
                more = true;
            }
            break;
        }
        }
        if (!more) {
            break;
        }
    }
    // Gives the level back on success and failure alike; the same MatchState serves the next
    // start.
    ++ms->depth;
    return s;
}

// The length of capture i, or kPosition after pushing the position; the whole match
// stands for capture 0 when the pattern has none.
std::ptrdiff_t getOneCapture(MatchState* ms, int i, const char* s, const char* e,
                             const char** capture) {
    // Only index 0 may lie past the captures, and only for a pattern that has none: "%1" then
    // means the whole match.
    if (i >= ms->level) {
        if (i != 0) {
            luaL_error(ms->state, "invalid capture index %%%d", i + 1);
        }
        *capture = s;
        return e - s;
    }
    const std::ptrdiff_t length = ms->capture[i].length;
    *capture = ms->capture[i].init;
    if (length == kUnfinished) {
        luaL_error(ms->state, "unfinished capture");
    } else if (length == kPosition) {
        // Lua positions count from 1, from the beginning of the whole subject.
        lua_pushinteger(ms->state, (ms->capture[i].init - ms->sourceInit) + 1);
    }
    return length;
}

// Leaves exactly one value on the stack: getOneCapture has already pushed a position, and text is
// pushed here.
void pushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    const char* capture = nullptr;
    const std::ptrdiff_t length = getOneCapture(ms, i, s, e, &capture);
    if (length != kPosition) {
        lua_pushlstring(ms->state, capture, static_cast<std::size_t>(length));
    }
}

int pushCaptures(MatchState* ms, const char* s, const char* e) {
    // find passes a null s because it returns the bounds itself; without captures nothing is then
    // added. The others get the whole match as one value.
    const int levels = ms->level == 0 && s != nullptr ? 1 : ms->level;
    luaL_checkstack(ms->state, levels, "too many captures");
    for (int i = 0; i < levels; ++i) {
        pushOneCapture(ms, i, s, e);
    }
    return levels;
}

// strpbrk stops at a '\0', so the pattern is searched piece by piece; for "a\0%d" the second piece
// is where the '%' is found.
bool noSpecials(const char* p, std::size_t length) {
    std::size_t upto = 0;
    do {
        if (std::strpbrk(p + upto, kSpecials) != nullptr) {
            return false;
        }
        upto += std::strlen(p + upto) + 1; // there may be more after a '\0'
    } while (upto <= length);
    return true;
}

// Does not set level, which prepareAgain does. p must already be past an anchoring '^', with
// patternLength one less, so that patternEnd stays right.
void prepareState(MatchState* ms, lua_State* state, const char* s, std::size_t sourceLength,
                  const char* p, std::size_t patternLength) {
    ms->state = state;
    ms->depth = kMaxDepth;
    ms->sourceInit = s;
    ms->sourceEnd = s + sourceLength;
    ms->patternEnd = p + patternLength;
    ms->steps = 0;
}

void prepareAgain(MatchState* ms) {
    ms->level = 0;
}

// A start position as Lua's library takes it: negative counts from the end.
std::size_t startAt(lua_Integer position, std::size_t length) {
    if (position > 0) {
        return static_cast<std::size_t>(position);
    }
    // A negative position before the beginning counts as 1, and so does 0.
    if (position == 0 || position < -static_cast<lua_Integer>(length)) {
        return 1;
    }
    // The cast wraps and the sum wraps back: -3 in a subject of 10 gives 8.
    return length + static_cast<std::size_t>(position) + 1;
}

// The subject, refused when it is longer than the sandbox lets a pattern search.
const char* checkSubject(lua_State* state, std::size_t* length, const char* name) {
    const char* subject = luaL_checklstring(state, 1, length);
    const std::size_t longest = LuaSandbox::of(state).limits().patternSubject;
    if (*length > longest) {
        luaL_error(state, "%s: testo troppo lungo per un modello (%I byte, al massimo %I)", name,
                   static_cast<lua_Integer>(*length), static_cast<lua_Integer>(longest));
    }
    return subject;
}

// Shared by find and match; returns the number of values left for Lua. A pattern that fits nowhere
// gives one nil.
int findOrMatch(lua_State* state, bool find) {
    std::size_t sourceLength = 0;
    std::size_t patternLength = 0;
    const char* s = checkSubject(state, &sourceLength, find ? "string.find" : "string.match");
    const char* p = luaL_checklstring(state, 2, &patternLength);
    const std::size_t init = startAt(luaL_optinteger(state, 3, 1), sourceLength) - 1;
    // A start just past the last character is allowed, since an empty match can lie there.
    if (init > sourceLength) {
        lua_pushnil(state);
        return 1;
    }
    // Plain text needs no matcher. Only find takes this way, on request or when the pattern has no
    // special character.
    if (find && (lua_toboolean(state, 4) != 0 || noSpecials(p, patternLength))) {
        const std::size_t at =
            std::string_view(s, sourceLength).find(std::string_view(p, patternLength), init);
        if (at != std::string_view::npos) {
            lua_pushinteger(state, static_cast<lua_Integer>(at) + 1);
            // From 0-based to Lua's inclusive bounds: "bc" in "abcd" is found at 1 and gives 2 and
            // 3.
            lua_pushinteger(state, static_cast<lua_Integer>(at + patternLength));
            return 2;
        }
    } else {
        MatchState ms;
        const char* s1 = s + init;
        // Ties the match to the given start, not to the subject's first character: the loop below
        // then runs once.
        const bool anchor = *p == '^';
        if (anchor) {
            ++p;
            --patternLength;
        }
        prepareState(&ms, state, s, sourceLength, p, patternLength);
        do {
            prepareAgain(&ms);
            if (const char* e = match(&ms, s1, p)) {
                if (find) {
                    lua_pushinteger(state, (s1 - s) + 1);
                    lua_pushinteger(state, e - s);
                    return pushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return pushCaptures(&ms, s1, e);
            }
        } while (s1++ < ms.sourceEnd && !anchor);
    }
    lua_pushnil(state);
    return 1;
}

int find(lua_State* state) {
    const int results = findOrMatch(state, true);
    // A plain search takes no steps and a short match may end before the matcher reads the clock,
    // so it is read once here for each call.
    LuaSandbox::checkTime(state);
    return results;
}

int matchFunction(lua_State* state) {
    const int results = findOrMatch(state, false);
    LuaSandbox::checkTime(state);
    return results;
}

// Lives in a Lua userdata between the iterator's calls. source is where the next search begins,
// and lastMatch is the end of the previous match.
struct GmatchState {
    const char* source;
    const char* pattern;
    const char* lastMatch;
    MatchState ms;
};

// Upvalues: the subject, the pattern (kept from the collector), the state.
int gmatchNext(lua_State* state) {
    auto* gm = static_cast<GmatchState*>(lua_touserdata(state, lua_upvalueindex(3)));
    // The iterator may be called from another coroutine than the one that made it; errors and
    // results belong to the caller's state.
    gm->ms.state = state;
    // Includes the subject's end, where an empty match is still possible.
    for (const char* source = gm->source; source <= gm->ms.sourceEnd; ++source) {
        prepareAgain(&gm->ms);
        const char* e = match(&gm->ms, source, gm->pattern);
        // An empty match right where the last one ended is passed over: "%a*" on "abc" gives "abc"
        // once, without an empty string after it.
        if (e != nullptr && e != gm->lastMatch) {
            gm->source = gm->lastMatch = e;
            return pushCaptures(&gm->ms, source, e);
        }
    }
    return 0;
}

int gmatch(lua_State* state) {
    std::size_t sourceLength = 0;
    std::size_t patternLength = 0;
    const char* s = checkSubject(state, &sourceLength, "string.gmatch");
    const char* p = luaL_checklstring(state, 2, &patternLength);
    std::size_t init = startAt(luaL_optinteger(state, 3, 1), sourceLength) - 1;
    // Leaves subject and pattern alone on the stack, so that with the userdata they are the
    // closure's three upvalues.
    lua_settop(state, 2);
    auto* gm = static_cast<GmatchState*>(lua_newuserdatauv(state, sizeof(GmatchState), 0));
    if (init > sourceLength) {
        // One past the end makes the iterator's first test fail, so it finishes at once.
        init = sourceLength + 1; // no overflow in s + init
    }
    prepareState(&gm->ms, state, s, sourceLength, p, patternLength);
    gm->source = s + init;
    // A leading '^' is not stripped here, so in gmatch it is matched as an ordinary character.
    gm->pattern = p;
    gm->lastMatch = nullptr;
    lua_pushcclosure(state, gmatchNext, 3);
    return 1;
}

// Copies the replacement text, with %0 as the whole match, %1 to %9 as captures and %% as one '%'.
void addString(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* state = ms->state;
    std::size_t length = 0;
    // A number is turned into a string in place in its argument slot.
    const char* replacement = lua_tolstring(state, 3, &length);
    const char* p = nullptr;
    while ((p = static_cast<const char*>(std::memchr(replacement, kEscape, length))) != nullptr) {
        luaL_addlstring(b, replacement, static_cast<std::size_t>(p - replacement));
        ++p;
        // When '%' ends the replacement this reads Lua's closing '\0' and falls through to the
        // error.
        if (*p == kEscape) {
            luaL_addchar(b, *p);
        } else if (*p == '0') {
            luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
        } else if (std::isdigit(uchar(*p)) != 0) {
            const char* capture = nullptr;
            const std::ptrdiff_t captured = getOneCapture(ms, *p - '1', s, e, &capture);
            if (captured == kPosition) {
                // The position is on top of the stack; this takes it off and adds it as text.
                luaL_addvalue(b);
            } else {
                luaL_addlstring(b, capture, static_cast<std::size_t>(captured));
            }
        } else {
            luaL_error(state, "invalid use of '%c' in replacement string", kEscape);
        }
        // For "a%1b" p is now at the '1', so 4 less 3 leaves the final "b".
        length -= static_cast<std::size_t>(p + 1 - replacement);
        replacement = p + 1;
    }
    luaL_addlstring(b, replacement, length);
}

// Adds the replacement of one match; false when the match is kept as it was.
bool addValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int type) {
    lua_State* state = ms->state;
    switch (type) {
    case LUA_TFUNCTION: {
        lua_pushvalue(state, 3);
        // The function gets all captures, or the whole match when there are none.
        const int given = pushCaptures(ms, s, e);
        lua_call(state, given, 1);
        break;
    }
    case LUA_TTABLE:
        // The first capture is the key, or the whole match when there are none.
        pushOneCapture(ms, 0, s, e);
        lua_gettable(state, 3);
        break;
    default: // a number or a string
        addString(ms, b, s, e);
        return true;
    }
    // nil or false from the function or table keeps the matched text.
    if (lua_toboolean(state, -1) == 0) {
        lua_pop(state, 1);
        luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
        return false;
    }
    if (lua_isstring(state, -1) == 0) {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(b);
    return true;
}

// Builds the result from left to right in a Lua buffer: replacements for matches, single
// characters copied between them. Returns the text and the number of matches handled, including
// those kept as they were.
int gsub(lua_State* state) {
    std::size_t sourceLength = 0;
    std::size_t patternLength = 0;
    const char* source = checkSubject(state, &sourceLength, "string.gsub");
    const char* p = luaL_checklstring(state, 2, &patternLength);
    const char* lastMatch = nullptr;
    const int type = lua_type(state, 3);
    // The default is the most matches there can be: an empty pattern fits "abc" in 4 places.
    const lua_Integer most = luaL_optinteger(state, 4, static_cast<lua_Integer>(sourceLength) + 1);
    const bool anchor = *p == '^';
    lua_Integer replaced = 0;
    bool changed = false;
    MatchState ms;
    luaL_Buffer b;
    luaL_argexpected(state,
                     type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION ||
                         type == LUA_TTABLE,
                     3, "string/function/table");
    luaL_buffinit(state, &b);
    if (anchor) {
        ++p;
        --patternLength;
    }
    prepareState(&ms, state, source, sourceLength, p, patternLength);
    while (replaced < most) {
        prepareAgain(&ms);
        const char* e = match(&ms, source, p);
        // An empty match where the last one ended is not counted; the next branch copies a
        // character and moves on, which also keeps the loop from standing still.
        if (e != nullptr && e != lastMatch) {
            ++replaced;
            // addValue stands first because it must run for each match; after `||` it would be
            // skipped once changed is true.
            changed = addValue(&ms, &b, source, e, type) || changed;
            source = lastMatch = e;
        } else if (source < ms.sourceEnd) {
            luaL_addchar(&b, *source++);
        } else {
            break;
        }
        if (anchor) {
            break;
        }
    }
    if (!changed) {
        // Nothing was replaced, so the subject itself is returned and the buffer is left unused.
        lua_pushvalue(state, 1);
    } else {
        // What follows the last match, or what remains once `most` is reached or the anchored try
        // is done.
        luaL_addlstring(&b, source, static_cast<std::size_t>(ms.sourceEnd - source));
        luaL_pushresult(&b);
    }
    lua_pushinteger(state, replaced);
    LuaSandbox::checkTime(state);
    return 2;
}

} // namespace

void replacePatternFunctions(lua_State* state) {
    const luaL_Reg functions[] = {{"find", find},
                                  {"match", matchFunction},
                                  {"gmatch", gmatch},
                                  {"gsub", gsub},
                                  {nullptr, nullptr}};
    // Expects the string library's table on top of the stack, and overwrites its four entries of
    // these names.
    luaL_setfuncs(state, functions, 0);
}

} // namespace vesk
