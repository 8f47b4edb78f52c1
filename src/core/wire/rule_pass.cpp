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
    Span line; // the line it is in, without its line end
    Span span;
    TermColour colour;
};

// Where batch offsets land once the hidden spans (sorted, apart) are taken out; an
// offset inside one lands where the text after it begins. Offsets are asked for in an
// order that never goes back past a span, so the walk over the spans is done once.
class KeptOffsets {
public:
    explicit KeptOffsets(const std::vector<Span>& hidden) : m_hidden(hidden) {}

    std::size_t operator()(std::size_t offset) {
        while (m_next < m_hidden.size() && m_hidden[m_next].end <= offset) {
            m_removed += m_hidden[m_next].end - m_hidden[m_next].begin;
            ++m_next;
        }
        if (m_next < m_hidden.size() && m_hidden[m_next].begin <= offset) {
            return m_hidden[m_next].begin - m_removed;
        }
        return offset - m_removed;
    }

private:
    const std::vector<Span>& m_hidden;
    std::size_t m_next = 0;
    std::size_t m_removed = 0;
};

void takeOutHidden(std::string& batch, const std::vector<Span>& spans, AttributeChanges& changes,
                   std::vector<BatchHighlight>& highlights, std::string& hidden,
                   std::vector<HiddenPlace>* places) {
    std::string kept;
    kept.reserve(batch.size());
    std::size_t at = 0;
    for (const Span& span : spans) {
        kept.append(batch, at, span.begin - at);
        hidden.append(batch, span.begin, span.end - span.begin);
        if (!hidden.ends_with(kCrLf)) {
            hidden.append(kCrLf);
        }
        if (places != nullptr) {
            places->push_back({hidden.size(), kept.size()});
        }
        at = span.end;
    }
    kept.append(batch, at);
    batch = std::move(kept);
    // Of the changes that meet at one place the last wins, as in the formatter.
    AttributeChanges moved;
    moved.reserve(changes.size());
    KeptOffsets changeOffset(spans);
    for (const AttributeChange& change : changes) {
        const std::size_t offset = changeOffset(change.offset);
        if (!moved.empty() && moved.back().offset == offset) {
            moved.back().attributesKey = change.attributesKey;
        } else {
            moved.push_back({offset, change.attributesKey});
        }
    }
    changes = std::move(moved);
    // Highlights come line by line, and no span lies inside a line that is kept.
    KeptOffsets highlightOffset(spans);
    for (BatchHighlight& highlight : highlights) {
        const std::size_t shift = highlight.line.begin - highlightOffset(highlight.line.begin);
        highlight.line = {highlight.line.begin - shift, highlight.line.end - shift};
        highlight.span = {highlight.span.begin - shift, highlight.span.end - shift};
    }
}

std::uint64_t withForeground(std::uint64_t key, TermColour colour) {
    TextAttributes attributes = TextAttributes::fromKey(key);
    attributes.foreground = colour;
    return attributes.key();
}

// The text of the span drawn in `colour`, everything else about its look kept: one walk
// over `changes` (sorted, one a place) into `out`. Past the span the look in force before
// its end comes back, unless a change of its own stands there.
void overlay(const AttributeChanges& changes, const BatchHighlight& highlight,
             AttributeChanges& out) {
    const std::size_t begin = highlight.span.begin;
    const std::size_t end = highlight.span.end;
    out.clear();
    std::uint64_t key = TextAttributes{}.key(); // the look in force, as it was
    std::size_t at = 0;
    for (; at < changes.size() && changes[at].offset < begin; ++at) {
        key = changes[at].attributesKey;
        out.push_back(changes[at]);
    }
    if (at < changes.size() && changes[at].offset == begin) {
        key = changes[at++].attributesKey;
    }
    out.push_back({begin, withForeground(key, highlight.colour)});
    for (; at < changes.size() && changes[at].offset < end; ++at) {
        key = changes[at].attributesKey;
        out.push_back({changes[at].offset, withForeground(key, highlight.colour)});
    }
    if (at == changes.size() || changes[at].offset != end) {
        out.push_back({end, key});
    }
    out.insert(out.end(), changes.begin() + static_cast<std::ptrdiff_t>(at), changes.end());
}

// Every highlight drawn, line by line: each line's own changes are overlaid apart and
// put back in place, so that a batch of many highlighted lines costs its length, not
// its length times its highlights.
void overlayLines(AttributeChanges& changes, const std::vector<BatchHighlight>& highlights) {
    AttributeChanges out;
    out.reserve(changes.size() + 2 * highlights.size() + 1);
    AttributeChanges line;
    AttributeChanges drawn;
    std::size_t next = 0;
    for (std::size_t first = 0; first < highlights.size();) {
        const Span lineSpan = highlights[first].line;
        while (next < changes.size() && changes[next].offset < lineSpan.begin) {
            out.push_back(changes[next++]);
        }
        // The line starts with the look in force where it begins.
        const std::uint64_t before =
            out.empty() ? TextAttributes{}.key() : out.back().attributesKey;
        line.assign(1, {lineSpan.begin, before});
        const bool changedAtStart = next < changes.size() && changes[next].offset == lineSpan.begin;
        if (changedAtStart) {
            line.front().attributesKey = changes[next++].attributesKey;
        }
        while (next < changes.size() && changes[next].offset <= lineSpan.end) {
            line.push_back(changes[next++]);
        }
        std::size_t last = first;
        for (; last < highlights.size() && highlights[last].line.begin == lineSpan.begin; ++last) {
            if (highlights[last].span.begin < highlights[last].span.end) {
                overlay(line, highlights[last], drawn);
                line.swap(drawn);
            }
        }
        first = last;
        // The look the line started with is no change of its own.
        const bool keepStart = changedAtStart || line.front().attributesKey != before;
        out.insert(out.end(), line.begin() + (keepStart ? 0 : 1), line.end());
    }
    out.insert(out.end(), changes.begin() + static_cast<std::ptrdiff_t>(next), changes.end());
    changes = std::move(out);
}

bool passLines(LineRules& rules, std::string& batch, TextEncoding encoding,
               AttributeChanges& changes, bool coloured, std::string& hidden, AlertSink* alerts,
               std::vector<HiddenPlace>* places, const BatchLines& lines) {
    // The rules cut the lines themselves, a long batch in parts on many threads.
    const VerdictRuns& runs = rules.matchLines(lines, encoding);
    if (std::all_of(runs.begin(), runs.end(),
                    [](const BatchVerdicts* verdicts) { return verdicts->empty(); })) {
        return coloured;
    }
    // The lines really hidden, in order: a line begun on the screen stays.
    std::vector<BatchLine> hiddenLines;
    std::size_t highlightCount = 0;
    for (const BatchVerdicts* verdicts : runs) {
        for (const BatchLine line : verdicts->hidden) {
            if (lines.shown(line) == 0) {
                hiddenLines.push_back(line);
            }
        }
        highlightCount += verdicts->highlights.size();
    }
    // Whether a line is hidden, asked in line order.
    std::size_t nextHidden = 0;
    const auto hiddenNow = [&](BatchLine line) {
        while (nextHidden < hiddenLines.size() && hiddenLines[nextHidden].begin < line.begin) {
            ++nextHidden;
        }
        return nextHidden < hiddenLines.size() && hiddenLines[nextHidden].begin == line.begin;
    };
    std::vector<BatchHighlight> highlights;
    highlights.reserve(highlightCount);
    for (const BatchVerdicts* verdicts : runs) {
        for (const BatchVerdicts::Highlight& highlight : verdicts->highlights) {
            const BatchLine line = highlight.line;
            if (hiddenNow(line)) {
                continue;
            }
            const std::size_t shown = lines.shown(line);
            const std::size_t size = shown + line.end - line.begin;
            const std::size_t begin = std::clamp(highlight.span.begin, shown, size);
            const std::size_t stop = std::clamp(highlight.span.end, begin, size);
            if (begin < stop) {
                highlights.push_back({{line.begin, line.end},
                                      {line.begin + begin - shown, line.begin + stop - shown},
                                      highlight.span.colour});
            }
        }
    }
    std::vector<Span> hiddenSpans;
    hiddenSpans.reserve(hiddenLines.size());
    for (const BatchLine line : hiddenLines) {
        hiddenSpans.push_back({line.begin, lines.nextLine(line)});
    }
    if (alerts != nullptr) {
        nextHidden = 0;
        std::string joined;
        for (const BatchVerdicts* verdicts : runs) {
            for (const BatchVerdicts::Alerts& lineAlerts : verdicts->alerts) {
                const BatchLine line = lineAlerts.line;
                if (hiddenNow(line)) {
                    continue;
                }
                // The speech reader knows the line by the rows the screen shows.
                const std::string_view own =
                    std::string_view(batch).substr(line.begin, line.end - line.begin);
                alerts->alert(lines.storedLines() ? concat({lines.whole(line, joined), kCrLf})
                                                  : FormatBatch(own, encoding),
                              encoding, lineAlerts.texts);
            }
        }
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
        takeOutHidden(batch, hiddenSpans, changes, highlights, hidden, places);
    }
    overlayLines(changes, highlights);
    return needsChanges;
}

} // namespace

bool applyLineRules(LineRules& rules, std::string& batch, TextEncoding encoding,
                    AttributeChanges& changes, bool coloured, std::string& hidden,
                    AlertSink* alerts, std::vector<HiddenPlace>* places) {
    return passLines(rules, batch, encoding, changes, coloured, hidden, alerts, places,
                     BatchLines(batch, false));
}

bool applyStoredLineRules(LineRules& rules, std::string& text, std::string_view shownStart,
                          TextEncoding encoding, AttributeChanges& changes, bool coloured,
                          std::string& hidden, AlertSink* alerts,
                          std::vector<HiddenPlace>* places) {
    return passLines(rules, text, encoding, changes, coloured, hidden, alerts, places,
                     BatchLines(text, true, shownStart));
}

} // namespace vesk
