#pragma once

#include "core/text/attribute_changes.h"
#include "core/text/text_attributes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vesk {

// The transcript's colours beside its text: a run starts at an offset and holds its
// attributes up to the next run; no run at all, or text before the first, is the
// default look. Six bytes a run, in fixed blocks so that growth never copies them: a
// 32-bit offset from its block's base and a 16-bit index into a table of the distinct
// attributes seen.
class ColourRuns {
public:
    // A stretch of text in one look: [from, to).
    struct Span {
        std::size_t from;
        std::size_t to;
        TextAttributes attributes;
    };

    ColourRuns();
    ~ColourRuns();
    ColourRuns(ColourRuns&&) noexcept;
    ColourRuns& operator=(ColourRuns&&) noexcept;

    // The attributes from offset on. Offsets never go back; a run at the last run's
    // offset replaces it, and one equal to the last run adds nothing.
    void add(std::size_t offset, const TextAttributes& attributes) {
        addKey(offset, attributes.key());
    }
    void addKey(std::size_t offset, std::uint64_t attributesKey);
    // A text's changes, their offsets counted from base: the same as adding each.
    void addChanges(std::size_t base, const AttributeChanges& changes);
    void clear();

    bool empty() const { return m_count == 0; }
    std::size_t size() const { return m_count; }
    TextAttributes attributesAt(std::size_t offset) const;
    // The looks over [from, to), in order and without gaps; empty when no run is set.
    std::vector<Span> spans(std::size_t from, std::size_t to) const;
    // What the runs hold in memory, blocks and table included.
    std::size_t memoryBytes() const;

    // Distinct attributes beyond this share the default look: a hostile server cannot
    // grow the table without limit.
    static constexpr std::size_t kMaxStyles = 65535;

private:
    static constexpr std::size_t kBlockRuns = 4096;
    struct Block {
        std::uint64_t base = 0;
        std::uint32_t count = 0;
        std::array<std::uint32_t, kBlockRuns> offsets;
        std::array<std::uint16_t, kBlockRuns> styles;
    };
    struct Position {
        std::size_t block;
        std::size_t run;
    };

    std::uint16_t styleOf(std::uint64_t attributesKey) {
        RecentStyle& recent = m_recent[(attributesKey * 0x9E3779B97F4A7C15u) >> (64 - kRecentBits)];
        if (recent.key != attributesKey) {
            recent = {attributesKey, tableStyleOf(attributesKey)};
        }
        return recent.style;
    }
    std::uint16_t tableStyleOf(std::uint64_t attributesKey);
    // The run holding offset, or none when offset lies before the first.
    bool find(std::size_t offset, Position& at) const;
    std::size_t offsetOf(Position at) const;
    void dropLast();

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::size_t m_count = 0;
    std::vector<TextAttributes> m_styles;
    std::unordered_map<std::uint64_t, std::uint16_t> m_styleIndex;
    // The styles looked up lately, by their key's hash: a server cycles through few
    // looks, and most lookups end here instead of in the map.
    struct RecentStyle {
        std::uint64_t key = ~std::uint64_t{0}; // no attributes' key
        std::uint16_t style = 0;
    };
    static constexpr std::size_t kRecentBits = 9;
    std::array<RecentStyle, std::size_t{1} << kRecentBits> m_recent{};
};

} // namespace vesk
