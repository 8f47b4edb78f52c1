#include "rules/live_rules.h"

#include "core/text/utf8_text.h"
#include "rules/well_formed_utf8.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace vesk {

// What one thread of a batch's matching works in.
struct alignas(64) LiveRules::ThreadRoom {
    explicit ThreadRoom(const RuleEngine& engine) : matcher(engine.newMatcher()) {}

    RuleEngine::LineMatcher matcher;
    LineOutcome outcome;
    std::string utf8;   // the line in UTF-8, when the engine cannot read it as it came
    std::string joined; // the line joined to the shown start
    // A piece's lines as the engine reads them, one after another, each followed by '\n',
    // where each line's '\n' is, and where each came from.
    std::string engineText;
    std::vector<std::size_t> ends;
    struct Scanned {
        BatchLine line;
        std::size_t begin = 0; // in engineText
        bool countCharacters = false;
    };
    std::vector<Scanned> scanned;
};

// What the matching of one piece of a batch leaves for the batch, whichever thread did it.
struct alignas(64) LiveRules::Piece {
    BatchVerdicts verdicts; // of the piece's lines
    // Firings that act once the batch is shown, in line order, with their line.
    struct Waiting {
        RuleFiring firing;
        BatchLine line;
    };
    std::vector<Waiting> waiting;
};

// The guard keeps a reference to the clock, which must outlive this object. It reads it from
// m_parts, initialised first because it is declared first.
LiveRules::LiveRules(Parts parts) : m_parts(std::move(parts)), m_guard(m_parts.clock) {}

LiveRules::~LiveRules() = default;

void LiveRules::setEngine(RuleEngine engine) {
    m_engine = std::move(engine);
    m_guard.resetRules();
    m_pending.clear();
    m_scriptText.clear();
    if (!m_workers && !m_engine.book().rules.empty()) {
        m_workers = std::make_unique<MatchWorkers>(m_parts.matchHelpers);
    }
    m_threadRooms.clear();
    m_threadRooms.resize(m_workers ? m_workers->parts() : 1);
}

const VerdictRuns& LiveRules::matchLines(const BatchLines& lines, TextEncoding encoding) {
    m_runs.clear();
    if (!active()) {
        return m_runs;
    }
    const std::size_t size = lines.text().size();
    const bool shared = size >= kBytesToShare && m_workers;
    const std::size_t threads = shared ? m_workers->parts() : 1;
    // More pieces than threads, taken in turn by whichever thread is free: the lines cost
    // unlike amounts, and a thread that finishes early takes the next piece.
    const std::size_t pieces =
        shared ? std::clamp(size / kPieceBytes, threads, kPiecesPerThread * threads) : 1;
    if (m_pieces.size() < pieces) {
        m_pieces.resize(pieces);
    }
    std::atomic<std::size_t> nextPiece = 0;
    const auto job = [&](std::size_t thread) {
        std::unique_ptr<ThreadRoom>& room = m_threadRooms[thread];
        if (!room) {
            room = std::make_unique<ThreadRoom>(m_engine);
        }
        for (std::size_t piece = nextPiece++; piece < pieces; piece = nextPiece++) {
            std::unique_ptr<Piece>& out = m_pieces[piece];
            if (!out) {
                out = std::make_unique<Piece>();
            }
            out->verdicts.clear();
            // Each piece cuts its own lines: those that begin in its share of the bytes.
            matchPiece(*room, *out, lines, encoding, lines.lineStartFrom(size * piece / pieces),
                       lines.lineStartFrom(size * (piece + 1) / pieces));
        }
    };
    if (threads == 1) {
        job(0);
    } else {
        m_workers->run(job);
    }
    // The pieces are runs of lines in order: so are their verdicts and firings, one piece
    // after another. A script's line is made again here rather than kept by every thread.
    std::string utf8;
    std::string joined;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        Piece& out = *m_pieces[piece];
        if (!out.verdicts.empty()) {
            m_runs.push_back(&out.verdicts);
        }
        for (Piece::Waiting& waiting : out.waiting) {
            queueActions(waiting.firing,
                         engineLine(lines.whole(waiting.line, joined), encoding, utf8));
        }
        out.waiting.clear();
    }
    return m_runs;
}

void LiveRules::matchLine(std::string_view line, TextEncoding encoding, LineVerdict& verdict) {
    verdict.clear();
    if (!active()) {
        return;
    }
    std::unique_ptr<ThreadRoom>& room = m_threadRooms[0];
    if (!room) {
        room = std::make_unique<ThreadRoom>(m_engine);
    }
    Piece out;
    matchOne(*room, out, {0, line.size()}, line, encoding);
    for (Piece::Waiting& waiting : out.waiting) {
        queueActions(waiting.firing, engineLine(line, encoding, room->utf8));
    }
    const auto verdicts = out.verdicts.byLine();
    if (!verdicts.empty()) {
        verdict = verdicts.begin()->second;
    }
}

void LiveRules::matchPiece(ThreadRoom& room, Piece& out, const BatchLines& lines,
                           TextEncoding encoding, std::size_t from, std::size_t to) {
    // The piece's lines are scanned in one pass, then matched one by one.
    room.engineText.clear();
    room.ends.clear();
    room.scanned.clear();
    lines.forEach(from, to, room.joined, [&](BatchLine line, std::string_view whole) {
        const std::string_view wellFormed = engineLine(whole, encoding, room.utf8);
        room.scanned.push_back(
            {line, room.engineText.size(), countsCharacters(encoding, wellFormed, whole)});
        room.engineText += wellFormed;
        room.ends.push_back(room.engineText.size());
        room.engineText += '\n';
    });
    m_engine.scanWellFormedLines(room.matcher, room.engineText, room.ends);
    const std::string_view text = room.engineText;
    for (std::size_t i = 0; i < room.scanned.size(); ++i) {
        const ThreadRoom::Scanned& line = room.scanned[i];
        m_engine.matchScannedLine(room.matcher, i,
                                  text.substr(line.begin, room.ends[i] - line.begin), world(),
                                  room.outcome);
        takeOutcome(room, out, line.line, line.countCharacters);
    }
}

void LiveRules::matchOne(ThreadRoom& room, Piece& out, BatchLine at, std::string_view line,
                         TextEncoding encoding) {
    const std::string_view wellFormed = engineLine(line, encoding, room.utf8);
    m_engine.matchWellFormedLine(room.matcher, wellFormed, world(), room.outcome);
    takeOutcome(room, out, at, countsCharacters(encoding, wellFormed, line));
}

// The engine's offsets are in its UTF-8 line; a Windows-1252 line has one byte a
// character (so an ASCII line has the engine's offsets), and a UTF-8 line from the
// decoder is the engine's own.
bool LiveRules::countsCharacters(TextEncoding encoding, std::string_view wellFormed,
                                 std::string_view line) {
    return encoding == TextEncoding::Windows1252 && wellFormed.size() != line.size();
}

void LiveRules::takeOutcome(ThreadRoom& room, Piece& out, BatchLine at, bool countCharacters) {
    if (room.outcome.firings.empty()) {
        return;
    }
    addVerdict(room.outcome, at, countCharacters, out.verdicts);
    for (RuleFiring& firing : room.outcome.firings) {
        if (waitsToAct(firing)) {
            out.waiting.push_back({std::move(firing), at});
        }
    }
}

std::string_view LiveRules::engineLine(std::string_view line, TextEncoding encoding,
                                       std::string& scratch) {
    if (encoding != TextEncoding::Windows1252) {
        return wellFormedUtf8(line, scratch);
    }
    // An ASCII line is the same bytes in both encodings: most of a flood needs no copy.
    if (asciiPrefix(line) == line.size()) {
        return line;
    }
    scratch.clear();
    appendUtf8FromCp1252(scratch, line);
    return scratch;
}

void LiveRules::addVerdict(LineOutcome& outcome, BatchLine line, bool countCharacters,
                           BatchVerdicts& verdicts) const {
    const std::vector<Rule>& rules = m_engine.book().rules;
    bool hide = false;
    BatchVerdicts::Alerts* alerts = nullptr;
    for (RuleFiring& firing : outcome.firings) {
        const Rule& rule = rules[firing.rule];
        hide = hide || rule.hide;
        if (rule.highlight) {
            std::size_t begin = firing.matchBegin;
            std::size_t end = firing.matchEnd;
            if (countCharacters) {
                begin = utf8Characters(outcome.line.substr(0, firing.matchBegin));
                end = begin + utf8Characters(outcome.line.substr(
                                  firing.matchBegin, firing.matchEnd - firing.matchBegin));
            }
            verdicts.highlights.push_back({line, {begin, end, *rule.highlight}});
        }
        if (firing.speech) {
            if (alerts == nullptr) {
                alerts = &verdicts.alerts.emplace_back(BatchVerdicts::Alerts{line, {}});
            }
            alerts->texts.push_back(std::move(*firing.speech));
        }
    }
    if (hide) {
        verdicts.hidden.push_back(line);
    }
}

bool LiveRules::waitsToAct(const RuleFiring& firing) const {
    return !firing.commands.empty() ||
           (m_engine.book().rules[firing.rule].script && m_parts.runScript);
}

void LiveRules::queueActions(RuleFiring& firing, std::string_view line) {
    for (std::string& command : firing.commands) {
        m_pending.push_back({firing.rule, std::move(command)});
    }
    if (m_engine.book().rules[firing.rule].script && m_parts.runScript) {
        Pending& call = m_pending.emplace_back(
            Pending{firing.rule, {}, true, m_scriptText.size(), line.size()});
        call.firing.groupCount = firing.groupCount;
        call.firing.groups = firing.groups;
        m_scriptText += line;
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
        queueActions(firing, m_outcome.line);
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
        // Returning here avoids the round trip through UTF-8, so the bytes stay as they were.
        return {std::string(command)};
    }
    std::vector<std::string> commands = expandUtf8(utf8FromCp1252(command));
    for (std::string& expanded : commands) {
        expanded = cp1252FromUtf8(expanded);
    }
    return commands;
}

} // namespace vesk
