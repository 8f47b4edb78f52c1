#include "scripts/script_memory.h"

#include <cstdlib>

namespace vesk {

void* ScriptMemory::allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
    return static_cast<ScriptMemory*>(self)->resize(block, oldSize, newSize);
}

void* ScriptMemory::resize(void* block, std::size_t oldSize, std::size_t newSize) {
    // Without a block, oldSize tells the kind of object Lua wants, not a size.
    const std::size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        m_used -= held;
        return nullptr;
    }
    if (newSize > held && newSize - held > m_limit - m_used) {
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (moved == nullptr) {
        return nullptr;
    }
    m_used = m_used - held + newSize;
    return moved;
}

} // namespace vesk
