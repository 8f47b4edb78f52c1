#include "rules/live_rules.h"

#include "core/text/utf8_text.h"
#include "rules/well_formed_utf8.h"

#include <utility>

namespace vesk {

LiveRules::LiveRules(Parts parts) : m_parts(std::move(parts)), m_guard(m_parts.clock) {}

void LiveRules::setEngine(RuleEngine engine) {
    m_engine = std::move(engine);
    m_guard.resetRules();
    m_pending.clear();
    m_scriptText.clear();
}

void LiveRules::matchLine(std::string_view line, TextEncoding encoding, LineVerdict& verdict) {
    if (!active()) {
        return;
    }
    // An ASCII line is the same bytes in both encodings: most of a flood needs no copy.
    const bool cp1252 = encoding == TextEncoding::Windows1252 && asciiPrefix(line) != line.size();
    if (cp1252) {
        // One buffer for every line: a flood has hundreds of thousands.
        m_utf8Line.clear();
        appendUtf8FromCp1252(m_utf8Line, line);
    }
    if (encoding == TextEncoding::Windows1252) {
        // Both the ASCII line and the one made from Windows-1252 are well-formed.
        m_engine.matchWellFormedLine(cp1252 ? std::string_view(m_utf8Line) : line, world(),
                                     m_outcome);
    } else {
        m_engine.matchLine(line, world(), m_outcome);
    }
    const std::vector<Rule>& rules = m_engine.book().rules;
    // The engine's offsets are in its UTF-8 line; a Windows-1252 line has one byte a
    // character (so an ASCII line has the engine's offsets), and a UTF-8 line from the
    // decoder is the engine's own.
    const bool countCharacters = cp1252 && m_outcome.line.size() != line.size();
    for (RuleFiring& firing : m_outcome.firings) {
        const Rule& rule = rules[firing.rule];
        verdict.hide = verdict.hide || rule.hide;
        if (rule.highlight) {
            std::size_t begin = firing.matchBegin;
            std::size_t end = firing.matchEnd;
            if (countCharacters) {
                begin = utf8Characters(m_outcome.line.substr(0, firing.matchBegin));
                end = begin + utf8Characters(m_outcome.line.substr(
                                  firing.matchBegin, firing.matchEnd - firing.matchBegin));
            }
            verdict.highlights.push_back({begin, end, *rule.highlight});
        }
        if (firing.speech) {
            verdict.alerts.push_back(std::move(*firing.speech));
        }
        queueActions(firing);
    }
}

void LiveRules::queueActions(RuleFiring& firing) {
    for (std::string& command : firing.commands) {
        m_pending.push_back({firing.rule, std::move(command)});
    }
    if (m_engine.book().rules[firing.rule].script && m_parts.runScript) {
        Pending& call = m_pending.emplace_back(
            Pending{firing.rule, {}, true, m_scriptText.size(), m_outcome.line.size()});
        call.firing.groupCount = firing.groupCount;
        call.firing.groups = firing.groups;
        m_scriptText += m_outcome.line;
    }
}

void LiveRules::matchGmcp(std::string_view package, std::string_view data,
                          const MessageFields& fields) {
    if (!readsGmcp()) {
        return;
    }
    m_engine.matchGmcp(package, data, fields, world(), m_outcome);
    for (RuleFiring& firing : m_outcome.firings) {
        if (firing.speech && m_parts.speak) {
            m_parts.speak(*firing.speech);
        }
        queueActions(firing);
    }
    batchShown();
}

void LiveRules::batchShown() {
    // Taken first: sending may bring new lines in tests that answer at once.
    // The spare buffers go back as the next batch's, so that a flood does not allocate
    // (and fault in) them afresh for every batch.
    std::vector<Pending> pending = std::exchange(m_pending, std::move(m_sparePending));
    m_pending.clear();
    std::string text = std::exchange(m_scriptText, std::move(m_spareText));
    m_scriptText.clear();
    for (const Pending& command : pending) {
        if (m_engine.suspended(command.rule)) {
            continue;
        }
        if (command.callsScript) {
            runScript(command, text);
            continue;
        }
        const auto verdict =
            m_guard.admitRule(command.rule, m_engine.book().rules[command.rule].name);
        if (verdict.suspendRule) {
            m_engine.suspend(command.rule);
        }
        if (verdict.status) {
            m_parts.status(*verdict.status);
        }
        if (verdict.send) {
            for (const std::string& expanded : expandUtf8(command.command)) {
                m_parts.send(cp1252FromUtf8(expanded));
            }
        }
    }
    pending.clear();
    m_sparePending = std::move(pending);
    text.clear();
    m_spareText = std::move(text);
}

void LiveRules::sendFromScript(std::string_view command) {
    const auto verdict = m_guard.admitScript();
    if (verdict.status) {
        m_parts.status(*verdict.status);
    }
    if (verdict.send) {
        for (const std::string& expanded : expandUtf8(command)) {
            m_parts.send(cp1252FromUtf8(expanded));
        }
    }
}

void LiveRules::runScript(const Pending& call, std::string_view text) {
    ScriptArgs args;
    const std::size_t given =
        scriptArgs(call.firing, text.substr(call.lineAt, call.lineSize), args);
    if (!m_parts.runScript(*m_engine.book().rules[call.rule].script,
                           std::span(args.data(), given))) {
        m_engine.suspend(call.rule);
    }
}

std::vector<std::string> LiveRules::expandUtf8(std::string_view command) {
    if (!m_enabled) {
        return {std::string(command)};
    }
    AliasExpansion expansion = m_engine.expandAliases(command, world());
    if (expansion.refusal) {
        m_parts.status(*expansion.refusal);
    }
    return std::move(expansion.commands);
}

std::vector<std::string> LiveRules::expandCommand(std::string_view command) {
    if (!m_enabled || m_engine.book().aliases.empty()) {
        return {std::string(command)};
    }
    std::vector<std::string> commands = expandUtf8(utf8FromCp1252(command));
    for (std::string& expanded : commands) {
        expanded = cp1252FromUtf8(expanded);
    }
    return commands;
}

} // namespace vesk
