#pragma once

#include "core/ports/line_rules.h"
#include "rules/clock.h"
#include "rules/command_guard.h"
#include "rules/match_workers.h"
#include "rules/rule_engine.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The rules of the rules file at work in the client: they match received lines, send
// through the runaway guard once the line is shown, and expand commands through the
// aliases. Texts cross in Windows-1252 or the link's encoding; the engine reads UTF-8.
class LiveRules final : public LineRules {
public:
    struct Parts {
        const Clock& clock;
        // A status line for the transcript, UTF-8.
        std::function<void(std::string_view message)> status;
        // A command as typed (Windows-1252), after the aliases.
        std::function<void(std::string_view command)> send;
        // A rule's esegui: the scripts' function called with the line and its groups, UTF-8.
        // False when it ran past its time, and the rule is switched off. None: no scripts.
        std::function<bool(std::string_view function, std::span<const std::string_view> args)>
            runScript = {};
        // A GMCP rule's leggi, UTF-8. None: not spoken.
        std::function<void(std::string_view text)> speak = {};
        // The threads that share a long batch's matching with the caller's.
        std::size_t matchHelpers = MatchWorkers::helpersForThisMachine();
    };
    explicit LiveRules(Parts parts);
    ~LiveRules() override;

    // New rules in force: the runaway guard starts afresh with them.
    void setEngine(RuleEngine engine);
    const RuleEngine& engine() const { return m_engine; }
    // "Regole attive": off, nothing matches, aliases included.
    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    // The host connected to, for rules tied to one; empty when none.
    void setWorld(std::string host) { m_world = std::move(host); }
    // The saved world the connection belongs to, which a rule may name instead of its host;
    // empty when none.
    void setWorldName(std::string name) { m_worldName = std::move(name); }

    // LineRules
    bool active() const override { return m_enabled && !m_engine.book().rules.empty(); }
    bool expandsCommands() const override { return m_enabled && !m_engine.book().aliases.empty(); }
    // A flood's long batches are shared out among a thread for each core.
    const VerdictRuns& matchLines(const BatchLines& lines, TextEncoding encoding) override;
    // One line alone, as matchLines does.
    void matchLine(std::string_view line, TextEncoding encoding, LineVerdict& verdict);
    // Below this many bytes (about 256 lines of a flood) a batch is matched on the caller's
    // thread alone.
    static constexpr std::size_t kBytesToShare = 16 * 1024;
    void batchShown() override;
    // A GMCP message (its JSON and top-level fields UTF-8): the rules on its package fire,
    // and what they send goes at once.
    void matchGmcp(std::string_view package, std::string_view data, const MessageFields& fields);
    bool readsGmcp() const { return m_enabled && m_engine.hasGmcpRules(); }
    std::vector<std::string> expandCommand(std::string_view command) override;
    std::vector<std::string> expandUnicodeCommand(std::string_view command) override {
        return expandUtf8(command);
    }

    // A command a script sends (UTF-8): through the aliases as a rule's, and within the
    // commands a second that rules and scripts share; past them it is dropped.
    void sendFromScript(std::string_view command);

private:
    struct ThreadRoom;
    struct Piece;
    // A long batch is cut in pieces of about this many bytes, up to this many a thread.
    static constexpr std::size_t kPieceBytes = 4 * 1024;
    static constexpr std::size_t kPiecesPerThread = 16;
    // Matches the lines that begin in bytes [from, to) of a batch in `room` (from a line
    // start): their verdicts, and the firings whose actions wait for the batch to be shown.
    void matchPiece(ThreadRoom& room, Piece& out, const BatchLines& lines, TextEncoding encoding,
                    std::size_t from, std::size_t to);
    void matchOne(ThreadRoom& room, Piece& out, BatchLine at, std::string_view line,
                  TextEncoding encoding);
    void takeOutcome(ThreadRoom& room, Piece& out, BatchLine at, bool countCharacters);
    static bool countsCharacters(TextEncoding encoding, std::string_view wellFormed,
                                 std::string_view line);
    // A matched line's verdict added to `verdicts`, the speech taken from its firings.
    // `countCharacters`: the engine's offsets are in a UTF-8 copy of a Windows-1252 line.
    void addVerdict(LineOutcome& outcome, BatchLine line, bool countCharacters,
                    BatchVerdicts& verdicts) const;
    bool waitsToAct(const RuleFiring& firing) const;
    // The line as the engine reads it: well-formed UTF-8, made in `scratch` when need be.
    static std::string_view engineLine(std::string_view line, TextEncoding encoding,
                                       std::string& scratch);
    std::vector<std::string> expandUtf8(std::string_view command);
    RuleWorld world() const { return {m_world, m_worldName}; }

    Parts m_parts;
    RuleEngine m_engine;
    CommandGuard m_guard;
    bool m_enabled = true;
    std::string m_world;
    std::string m_worldName;
    LineOutcome m_outcome; // for GMCP messages
    // Started with the first rules that match lines, kept from then on.
    std::unique_ptr<MatchWorkers> m_workers;
    // One for each thread of a batch's matching, made by that thread (so that what each
    // writes lies apart), and made afresh for new rules.
    std::vector<std::unique_ptr<ThreadRoom>> m_threadRooms;
    // What each piece of the last long batch left, kept for the next.
    std::vector<std::unique_ptr<Piece>> m_pieces;
    VerdictRuns m_runs; // the pieces' verdicts
    // What the rules' firings leave for when the batch is shown, in their order: a
    // command (UTF-8), or a call of the rule's esegui with its firing.
    struct Pending {
        std::size_t rule;
        std::string command;
        bool callsScript = false;
        // Where the call's line is in the batch's script text; its groups are in the line.
        std::size_t lineAt = 0;
        std::size_t lineSize = 0;
        RuleFiring firing = {};
    };
    // A firing's commands and script call, for when the batch is shown.
    void queueActions(RuleFiring& firing, std::string_view line);
    void runScript(const Pending& call, std::string_view text);
    std::vector<Pending> m_pending;
    // The lines of the pending script calls, one after the other: one buffer a batch.
    std::string m_scriptText;
    // What the last batch used, kept for the next.
    std::vector<Pending> m_sparePending;
    std::string m_spareText;
};

} // namespace vesk
