#pragma once

#include <cstddef>

namespace vesk {

inline constexpr std::size_t kDefaultScriptMemory = std::size_t{64} << 20;

// The memory budget that every script shares, and the allocator Lua states draw on it
// through: an allocation that would take the total past the limit fails, and Lua turns
// the failure into an error of the call that asked for it.
class ScriptMemory {
public:
    explicit ScriptMemory(std::size_t limit = kDefaultScriptMemory) : m_limit(limit) {}
    ScriptMemory(const ScriptMemory&) = delete;
    ScriptMemory& operator=(const ScriptMemory&) = delete;

    std::size_t limit() const { return m_limit; }
    std::size_t used() const { return m_used; }

    // A lua_Alloc; `self` is the ScriptMemory.
    static void* allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);

private:
    void* resize(void* block, std::size_t oldSize, std::size_t newSize);

    std::size_t m_limit;
    std::size_t m_used = 0;
};

} // namespace vesk
