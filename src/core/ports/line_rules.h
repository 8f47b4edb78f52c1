#pragma once

#include "core/text/text_attributes.h"
#include "core/text/text_encoding.h"

#include <cstddef>
#include <span>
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
// no rule touched cost nothing to keep.
struct BatchVerdicts {
    struct Highlight {
        std::size_t line = 0; // its index in the batch
        LineVerdict::Highlight span;
    };
    struct Alerts {
        std::size_t line = 0;
        std::vector<std::string> texts;
    };
    std::vector<std::size_t> hidden;   // the hidden lines, in order
    std::vector<Highlight> highlights; // in line order
    std::vector<Alerts> alerts;        // in line order, one entry a line

    void clear() {
        hidden.clear();
        highlights.clear();
        alerts.clear();
    }
    // Line `line`'s verdict, after those of the lines before it; its alerts are moved.
    void add(std::size_t line, LineVerdict& verdict) {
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
    // Another run of lines' verdicts, all after these; its alerts are moved.
    void append(BatchVerdicts& after) {
        hidden.insert(hidden.end(), after.hidden.begin(), after.hidden.end());
        highlights.insert(highlights.end(), after.highlights.begin(), after.highlights.end());
        for (Alerts& lineAlerts : after.alerts) {
            alerts.push_back(std::move(lineAlerts));
        }
    }
};

// The player's rules, as the receiving side sees them (the rules engine outside the core
// implements this).
class LineRules {
public:
    virtual ~LineRules() = default;
    // Whether any rule could act: when not, lines are not even cut out for them.
    virtual bool active() const = 0;
    // A batch's whole lines of received text, without their line ends, in the link's
    // encoding: their verdicts, kept until the next call.
    virtual const BatchVerdicts& matchLines(std::span<const std::string_view> lines,
                                            TextEncoding encoding) = 0;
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
