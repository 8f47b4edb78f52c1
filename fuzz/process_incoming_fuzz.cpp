#include "core/game/auto_reply.h"
#include "core/transcript/screen.h"
#include "core/wire/incoming.h"
#include "fuzz_support.h"
#include "support/reference/catch_link.h"
#include "support/reference/process_incoming.h"

#include <algorithm>
#include <optional>

using namespace vesk;
using namespace vesk::fuzz;

// Input: a flag byte, the reply text up to the first LF, then the batches, separated by
// the byte 0x1D. A batch that is the byte 0x1C alone stands for the clear command.
//   flags bit 0: the screen starts empty; bit 1: auto-reply on; bit 2: shout;
//   bit 3: the clipboard is held by another program.

namespace {

constexpr char kBatchSeparator = '\x1D';
constexpr std::string_view kClearCommand = "\x1C";
constexpr std::size_t kReplyTextLimit = 64;

class RecordingClipboard : public Clipboard {
public:
    explicit RecordingClipboard(bool held) : m_held(held) {}

    bool held() const { return m_held; }
    std::optional<std::string> GetText() override { return m_text; }
    void Clear() override {
        if (!m_held) {
            m_text.reset();
        }
    }
    bool SetText(std::string_view text, TextEncoding /*encoding*/) override {
        if (m_held) {
            return false;
        }
        m_text = std::string(text);
        return true;
    }

private:
    bool m_held;
    std::optional<std::string> m_text{"what the user copied"};
};

bool opensUnformatted(std::string_view batch) {
    const auto first = batch.find_first_not_of(' ');
    return first != std::string_view::npos &&
           (batch[first] == '!' || batch[first] == '%' || batch[first] == '"');
}

// The word the last qualifying pass of the link catcher leaves on the clipboard.
std::optional<std::string> lastCaughtLink(std::string_view batch) {
    std::optional<std::string> word;
    for (auto marker : kLinkMarkers) {
        if (auto caught = CatchLink(batch, marker)) {
            word = std::move(caught);
        }
    }
    return word;
}

struct Run {
    Screen screen;
    RecordingClipboard clipboard;
    ReplySettings reply;
    std::vector<std::string> sent;
    std::vector<Screen::Change> changes;

    Run(bool emptyScreen, bool held)
        : screen(emptyScreen ? "" : std::string(kBanner)), clipboard(held) {
        screen.addObserver([this](const Screen::Change& change) { changes.push_back(change); });
    }

    void receive(std::string_view batch) {
        const std::string before(screen.text());
        const auto clipboardBefore = clipboard.GetText();
        sent.clear();
        changes.clear();
        ProcessIncoming(screen, std::string(batch), clipboard, reply,
                        [this](std::string_view line) { sent.emplace_back(line); });

        const std::string_view after = screen.text();
        FUZZ_CHECK(startsWith(after, before));
        // One append, so the view scrolls once and copies only the new text.
        FUZZ_CHECK(changes.size() == 1);
        FUZZ_CHECK(changes[0].kind == Screen::Change::Kind::Appended);
        FUZZ_CHECK(changes[0].appendedFrom == before.size());
        const std::string_view appended = std::string_view(after).substr(before.size());

        if (before.empty()) {
            // Shown as received; nothing caught, nothing answered.
            FUZZ_CHECK(appended == std::string(batch) + std::string(kCrLf));
            FUZZ_CHECK(sent.empty());
            FUZZ_CHECK(clipboard.GetText() == clipboardBefore);
            return;
        }

        const std::string cleaned = withoutEach(batch, kIacNop);
        FUZZ_CHECK(withoutSpacesAndLineEnds(appended) == withoutSpacesAndLineEnds(cleaned));
        // At most a closing CR LF, and " " CR LF at each cut of a long line.
        FUZZ_CHECK(appended.size() <=
                   cleaned.size() + kCrLf.size() + 3 * (cleaned.size() / kScreenColumns));
        if (opensUnformatted(cleaned)) {
            FUZZ_CHECK(appended == cleaned);
        } else {
            FUZZ_CHECK(appended.empty() || endsWith(appended, kCrLf));
            FUZZ_CHECK(appended == FormatBatch(cleaned));
        }

        FUZZ_CHECK(sent == AutoReply(appended, reply));

        const auto link = lastCaughtLink(cleaned);
        if (link && !clipboard.held()) {
            FUZZ_CHECK(clipboard.GetText() == link);
        } else {
            FUZZ_CHECK(clipboard.GetText() == clipboardBefore);
        }
    }

    void clear() { screen.replace(" "); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto flags = data[0];
    auto rest = bytesOf(data + 1, size - 1);

    const auto replyEnd = std::min(rest.find('\n'), rest.size());
    Run run(flags & 1, flags & 8);
    run.reply.enabled = flags & 2;
    run.reply.shout = (flags & 4) ? 1 : 0;
    run.reply.text = std::string(rest.substr(0, std::min(replyEnd, kReplyTextLimit)));
    rest.remove_prefix(std::min(replyEnd + 1, rest.size()));

    for (auto batch : piecesOf(rest, kBatchSeparator)) {
        if (batch == kClearCommand) {
            run.clear();
        } else {
            run.receive(batch);
        }
    }
    return 0;
}
