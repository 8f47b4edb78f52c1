#pragma once

#include "core/ports/line_rules.h"

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Rules read at a glance: a line holding "spam" is hidden, "oro" is drawn in red, a line
// holding "allarme" raises the alert "attenzione", and one holding "chiedi" sends
// "rispondi" once its batch is shown. Every line matched is kept in `seen`.
class FakeLineRules : public LineRules {
public:
    static constexpr TermColour kRed = rgbColour(255, 0, 0);

    bool active() const override { return true; }
    bool expandsCommands() const override { return false; }
    const VerdictRuns& matchLines(const BatchLines& lines, TextEncoding) override {
        m_verdicts.clear();
        std::string joined;
        lines.forEach(0, lines.text().size(), joined, [&](BatchLine line, std::string_view whole) {
            LineVerdict verdict;
            matchLine(whole, verdict);
            m_verdicts.add(line, verdict);
        });
        return m_runs;
    }
    void matchLine(std::string_view line, LineVerdict& verdict) {
        seen.emplace_back(line);
        verdict.hide = line.find("spam") != std::string_view::npos;
        if (const auto at = line.find("oro"); at != std::string_view::npos) {
            verdict.highlights.push_back({at, at + 3, kRed});
        }
        if (line.find("allarme") != std::string_view::npos) {
            verdict.alerts.emplace_back("attenzione");
        }
        if (line.find("chiedi") != std::string_view::npos) {
            m_pending.emplace_back("rispondi");
        }
    }
    void batchShown() override {
        sent.insert(sent.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
    }
    std::vector<std::string> expandCommand(std::string_view command) override {
        return {std::string(command)};
    }
    std::vector<std::string> expandUnicodeCommand(std::string_view command) override {
        return {std::string(command)};
    }

    std::vector<std::string> seen;
    std::vector<std::string> sent;

private:
    std::vector<std::string> m_pending;
    BatchVerdicts m_verdicts;
    VerdictRuns m_runs{&m_verdicts};
};

// Keeps the alerts raised, each with the rows it names.
class RecordingAlerts : public AlertSink {
public:
    struct Alert {
        std::string rows;
        std::vector<std::string> alerts;
    };
    void alert(std::string_view rows, TextEncoding,
               const std::vector<std::string>& alertTexts) override {
        raised.push_back({std::string(rows), alertTexts});
    }
    std::vector<Alert> raised;
};

} // namespace vesk
