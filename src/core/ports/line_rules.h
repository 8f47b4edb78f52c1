#pragma once

#include "core/text/batch_lines.h"
#include "core/text/text_attributes.h"
#include "core/text/text_encoding.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// What the player's rules make of one line the game sent.
struct LineVerdict {
    struct Highlight {
        std::size_t begin = 0; // bytes of the line
        std::size_t end = 0;
        TermColour colour = kDefaultColour;
    };
    bool hide = false; // neither shown nor spoken; the running log still has it
    std::vector<Highlight> highlights;
    std::vector<std::string> alerts; // spoken instead of the line, UTF-8

    bool empty() const { return !hide && highlights.empty() && alerts.empty(); }
    void clear() {
        hide = false;
        highlights.clear();
        alerts.clear();
    }
};

// What the rules make of a batch's lines: only what they did, by line, so that the lines
// no rule touched cost nothing to keep. Each list is in line order.
struct BatchVerdicts {
    struct Highlight {
        BatchLine line;
        LineVerdict::Highlight span; // in bytes of the line as matched
    };
    struct Alerts {
        BatchLine line;
        std::vector<std::string> texts;
    };
    std::vector<BatchLine> hidden;
    std::vector<Highlight> highlights;
    std::vector<Alerts> alerts; // one entry a line

    bool empty() const { return hidden.empty() && highlights.empty() && alerts.empty(); }
    void clear() {
        hidden.clear();
        highlights.clear();
        alerts.clear();
    }
    // A line's verdict, after those of the lines before it; its alerts are moved.
    void add(BatchLine line, LineVerdict& verdict) {
        if (verdict.hide) {
            hidden.push_back(line);
        }
        for (const LineVerdict::Highlight& span : verdict.highlights) {
            highlights.push_back({line, span});
        }
        if (!verdict.alerts.empty()) {
            alerts.push_back({line, std::move(verdict.alerts)});
        }
    }
    // The verdict of every line touched, by where it begins in the batch.
    std::map<std::size_t, LineVerdict> byLine() const {
        std::map<std::size_t, LineVerdict> verdicts;
        for (const BatchLine line : hidden) {
            verdicts[line.begin].hide = true;
        }
        for (const Highlight& highlight : highlights) {
            verdicts[highlight.line.begin].highlights.push_back(highlight.span);
        }
        for (const Alerts& lineAlerts : alerts) {
            verdicts[lineAlerts.line.begin].alerts = lineAlerts.texts;
        }
        return verdicts;
    }
};

// A batch's verdicts as the runs of lines they were matched in, one after another: the
// runs' lists are read where they are, never copied into one.
using VerdictRuns = std::vector<const BatchVerdicts*>;

// The verdict of every line touched, by where it begins in the batch.
inline std::map<std::size_t, LineVerdict> verdictsByLine(const VerdictRuns& runs) {
    std::map<std::size_t, LineVerdict> verdicts;
    for (const BatchVerdicts* run : runs) {
        verdicts.merge(run->byLine());
    }
    return verdicts;
}

// The player's rules, as the receiving side sees them (the rules engine outside the core
// implements this).
class LineRules {
public:
    virtual ~LineRules() = default;
    // Whether any rule could act: when not, lines are not even cut out for them.
    virtual bool active() const = 0;
    // A batch of received text, in the link's encoding: its lines' verdicts, kept until
    // the next call.
    virtual const VerdictRuns& matchLines(const BatchLines& lines, TextEncoding encoding) = 0;
    // The batch whose lines were matched is on the screen: what the rules send goes now.
    virtual void batchShown() = 0;
    // Whether any alias could act on a typed command or a macro line.
    virtual bool expandsCommands() const = 0;
    // The commands that a command (Windows-1252) stands for through the player's aliases:
    // itself when none applies; none when it may not go out (the rules said why).
    virtual std::vector<std::string> expandCommand(std::string_view command) = 0;
    // The same for a command typed in UTF-8 (for a UTF-8 link): the commands in UTF-8.
    virtual std::vector<std::string> expandUnicodeCommand(std::string_view command) = 0;
};

// Where the spoken alerts go: the speech reader.
class AlertSink {
public:
    virtual ~AlertSink() = default;
    // `rows` is the line as the screen will show it (its rows, each ending with CR LF):
    // its own reading is replaced by the alerts.
    virtual void alert(std::string_view rows, TextEncoding encoding,
                       const std::vector<std::string>& alerts) = 0;
};

} // namespace vesk
