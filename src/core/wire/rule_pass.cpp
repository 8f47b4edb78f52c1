#include "core/wire/rule_pass.h"

#include "core/text/byte_text.h"
#include "core/wire/incoming.h"

#include <algorithm>

namespace vesk {
namespace {

struct Span {
    std::size_t begin;
    std::size_t end;
};

struct BatchHighlight {
    Span span;
    TermColour colour;
};

bool isBlank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

// Where a batch offset lands once the hidden spans (sorted, apart) are taken out; an
// offset inside one lands where the text after it begins.
std::size_t keptOffset(const std::vector<Span>& hidden, std::size_t offset) {
    std::size_t removed = 0;
    for (const Span& span : hidden) {
        if (offset < span.begin) {
            break;
        }
        if (offset < span.end) {
            return span.begin - removed;
        }
        removed += span.end - span.begin;
    }
    return offset - removed;
}

void takeOutHidden(std::string& batch, const std::vector<Span>& spans, AttributeChanges& changes,
                   std::vector<BatchHighlight>& highlights, std::string& hidden) {
    std::string kept;
    kept.reserve(batch.size());
    std::size_t at = 0;
    for (const Span& span : spans) {
        kept.append(batch, at, span.begin - at);
        hidden.append(batch, span.begin, span.end - span.begin);
        if (!hidden.ends_with(kCrLf)) {
            hidden.append(kCrLf);
        }
        at = span.end;
    }
    kept.append(batch, at);
    batch = std::move(kept);
    // Of the changes that meet at one place the last wins, as in the formatter.
    AttributeChanges moved;
    moved.reserve(changes.size());
    for (const AttributeChange& change : changes) {
        const std::size_t offset = keptOffset(spans, change.offset);
        if (!moved.empty() && moved.back().offset == offset) {
            moved.back().attributesKey = change.attributesKey;
        } else {
            moved.push_back({offset, change.attributesKey});
        }
    }
    changes = std::move(moved);
    for (BatchHighlight& highlight : highlights) {
        highlight.span = {keptOffset(spans, highlight.span.begin),
                          keptOffset(spans, highlight.span.end)};
    }
}

std::uint64_t withForeground(std::uint64_t key, TermColour colour) {
    TextAttributes attributes = TextAttributes::fromKey(key);
    attributes.foreground = colour;
    return attributes.key();
}

// The look of the text at `offset`: the last change at or before it.
std::uint64_t keyAt(const AttributeChanges& changes, std::size_t offset) {
    const auto after = std::upper_bound(
        changes.begin(), changes.end(), offset,
        [](std::size_t value, const AttributeChange& change) { return value < change.offset; });
    return after == changes.begin() ? TextAttributes{}.key() : std::prev(after)->attributesKey;
}

// Sets the key at `offset`, replacing a change that is there.
void setAt(AttributeChanges& changes, std::size_t offset, std::uint64_t key) {
    const auto at = std::lower_bound(
        changes.begin(), changes.end(), offset,
        [](const AttributeChange& change, std::size_t value) { return change.offset < value; });
    if (at != changes.end() && at->offset == offset) {
        at->attributesKey = key;
    } else {
        changes.insert(at, {offset, key});
    }
}

// The text of the span drawn in `colour`, everything else about its look kept.
void overlay(AttributeChanges& changes, const BatchHighlight& highlight) {
    const auto [begin, end] = highlight.span;
    if (begin >= end) {
        return;
    }
    const std::uint64_t afterKey = keyAt(changes, end);
    const std::uint64_t beginKey = withForeground(keyAt(changes, begin), highlight.colour);
    for (AttributeChange& change : changes) {
        if (change.offset > begin && change.offset < end) {
            change.attributesKey = withForeground(change.attributesKey, highlight.colour);
        }
    }
    setAt(changes, begin, beginKey);
    if (std::none_of(changes.begin(), changes.end(),
                     [end](const AttributeChange& change) { return change.offset == end; })) {
        setAt(changes, end, afterKey);
    }
}

} // namespace

bool applyLineRules(LineRules& rules, std::string& batch, TextEncoding encoding,
                    AttributeChanges& changes, bool coloured, std::string& hidden,
                    AlertSink* alerts) {
    LineVerdict verdict;
    std::vector<Span> hiddenSpans;
    std::vector<BatchHighlight> highlights;
    for (std::size_t from = 0; from < batch.size();) {
        const std::size_t lineBreak = batch.find(kCrLf, from);
        const std::size_t end = lineBreak == std::string::npos ? batch.size() : lineBreak;
        const std::size_t next = lineBreak == std::string::npos ? end : end + kCrLf.size();
        const std::string_view line(batch.data() + from, end - from);
        if (!isBlank(line)) {
            verdict.clear();
            rules.matchLine(line, encoding, verdict);
            if (verdict.hide) {
                hiddenSpans.push_back({from, next});
            } else {
                for (const LineVerdict::Highlight& highlight : verdict.highlights) {
                    const std::size_t begin = std::min(highlight.begin, line.size());
                    highlights.push_back(
                        {{from + begin, from + std::clamp(highlight.end, begin, line.size())},
                         highlight.colour});
                }
                if (alerts != nullptr && !verdict.alerts.empty()) {
                    alerts->alert(FormatBatch(line, encoding), encoding, verdict.alerts);
                }
            }
        }
        from = next;
    }
    if (hiddenSpans.empty() && highlights.empty()) {
        return coloured;
    }
    // Hidden lines alone leave a batch without colours as it was.
    const bool needsChanges = coloured || !highlights.empty();
    if (!coloured && needsChanges) {
        changes.assign(1, {0, TextAttributes{}.key()});
    }
    if (!hiddenSpans.empty()) {
        takeOutHidden(batch, hiddenSpans, changes, highlights, hidden);
    }
    for (const BatchHighlight& highlight : highlights) {
        overlay(changes, highlight);
    }
    return needsChanges;
}

} // namespace vesk
