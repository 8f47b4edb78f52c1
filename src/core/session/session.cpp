/*
 * Runs the client's one connection to a game: requests open the socket, its events bring data and
 * outcomes back, and typed lines, macros, paths and automatic commands go out through it. Received
 * bytes pass through m_receive, which feeds m_screen and collects protocol replies; outgoing text
 * is converted to the link's encoding, then has its IAC bytes doubled on a telnet link. Host and
 * port are kept in the socket, while caption, world, connected and server-echo states are kept
 * here and announced to observers on a change. Closing the socket raises no event, so the code
 * that ends a link must also restart the receiver and update those states itself.
 */
#include "core/session/session.h"

#include "core/game/command_line.h"
#include "core/game/guemap.h"
#include "core/game/leading_number.h"
#include "core/game/macro_file.h"
#include "core/session/socket_errors.h"
#include "core/text/byte_text.h"
#include "core/wire/process_incoming.h"
#include "core/wire/telnet_codes.h"

#include <algorithm>
#include <utility>

namespace vesk {

namespace {

// A copy of the list is walked, so that an observer may remove itself.
template <typename Member, typename... Args>
void notifyAll(std::vector<SessionObserver*> observers, Member member, const Args&... args) {
    // An observer removed during the walk still gets this event, so it has to stay alive until the
    // walk ends; one added during the walk first hears the next event.
    for (auto* observer : observers) {
        (observer->*member)(args...);
    }
}

} // namespace

Session::Session(Socket& socket, Clipboard& clipboard, SessionConfig config, Inflater* inflater,
                 GmcpReader* gmcp)
    : m_socket(socket), m_clipboard(clipboard), m_config(std::move(config)),
      m_receive(m_screen, m_clipboard, inflater, gmcp) {
    m_socket.setEvents(this);
}

Session::~Session() {
    // The socket outlives the session, and its events come from the event loop: without this a
    // late one would reach a destroyed object.
    m_socket.setEvents(nullptr);
}

void Session::addObserver(SessionObserver* observer) {
    m_observers.push_back(observer);
}

void Session::removeObserver(SessionObserver* observer) {
    std::erase(m_observers, observer);
}

void Session::setEcho(bool on) {
    if (m_echo == on) {
        return;
    }
    m_echo = on;
    notifyAll(m_observers, &SessionObserver::echoChanged, on);
}

void Session::toggleEcho() {
    setEcho(!m_echo);
    // Printed after the switch, so the message tells the new state.
    PrintStatus(m_screen, echoToggleMessage(m_echo));
}

void Session::setTelnetProtocol(bool on) {
    m_receive.setTelnet(on);
    // Turning telnet on or off can change whether the server counts as echoing, which decides if
    // typed text is shown.
    updateServerEcho();
}

void Session::setEncoding(TextEncoding encoding) {
    // Only stored: request() hands it to the receiver, so a link already open keeps the encoding
    // it began with.
    m_chosenEncoding = encoding;
}

void Session::connectRequest(std::string_view host, std::string_view port,
                             const std::function<void()>& hideDialog, Transport transport) {
    // onSocketConnect sends whatever m_login holds, so the lines of a world chosen earlier must go
    // before a connection by hand.
    m_login.clear();
    m_lastWorld.clear();
    setWorld({});
    request(host, port, transport, hideDialog);
}

void Session::connectToWorld(std::string name, std::string_view host, std::string_view port,
                             Transport transport, std::vector<std::string> login) {
    m_login = std::move(login);
    // Copied before setWorld takes the name by move; the other order would store an emptied
    // string.
    m_lastWorld = name;
    setWorld(std::move(name));
    request(host, port, transport, {});
}

void Session::request(std::string_view host, std::string_view port, Transport transport,
                      const std::function<void()>& hideDialog) {
    // No line for a connection closed here; the caption and the flag keep naming it
    // until the new attempt has an outcome.
    m_socket.Close();
    // A certificate still waiting for an answer belongs to the old attempt; kept, it could be
    // pinned under the new host and port.
    m_pendingCertificate.reset();
    // Set before the restart, because terminal() reads it to tell the receiver whether the link
    // uses TLS.
    m_requestTransport = transport;
    m_receive.restart(m_chosenEncoding, terminal());
    updateServerEcho();
    m_socket.SetTls(transport == Transport::Tls);
    m_socket.SetRemoteHost(std::string(host));
    // A port that does not fit 32 bits becomes 0, which the socket refuses.
    m_socket.SetRemotePort(portFromText(port).value_or(0));
    m_socket.Connect();
    // From here on reconnect() has a host and a port to go back to.
    m_requested = true;
    if (hideDialog) {
        hideDialog();
    }
    // Socket events never arrive from inside Connect(), so this line comes before the one that
    // tells the outcome.
    PrintStatus(m_screen, "Attempting connection to: " + hostAndPort());
}

void Session::reconnect() {
    if (m_requested) {
        // The socket keeps the host and the port after a close; copied, since the
        // request sets them again.
        const std::string host = m_socket.RemoteHost();
        // A reconnection goes to the same address but outside any world: no login lines are sent
        // and the world name is cleared.
        m_login.clear();
        m_lastWorld.clear();
        setWorld({});
        request(host, std::to_string(m_socket.RemotePort()), m_requestTransport, {});
    }
}

void Session::disconnect() {
    m_pendingCertificate.reset();
    // With the socket already closed no line is printed, but the resets below still run; the
    // setters notify nobody when their value stays the same.
    if (m_socket.State() != kSocketClosed) {
        m_socket.Close();
        PrintStatus(m_screen, "Connection to " + hostAndPort() + " closed.");
    }
    resetProtocol();
    setCaption(std::string(kCaptionStart));
    setConnected(false);
    setWorld({});
}

void Session::trustCertificate() {
    if (!m_pendingCertificate) {
        return;
    }
    // Without a pin store nothing can be kept, which counts as a failed pin: the player is told,
    // and the certificate is still accepted for this link.
    const bool kept =
        m_config.pins != nullptr && m_config.pins->pin(pinKey(), m_pendingCertificate->fingerprint);
    m_pendingCertificate.reset();
    if (!kept) {
        PrintStatus(m_screen, "Non riesco a ricordare il certificato di " + hostAndPort() +
                                  ": vale solo per questo collegamento.");
    }
    m_socket.TrustCertificate();
}

void Session::refuseCertificate() {
    if (!m_pendingCertificate) {
        return;
    }
    // Dropped before the close, so that a later trustCertificate() finds nothing to accept.
    m_pendingCertificate.reset();
    m_socket.Close();
    PrintStatus(m_screen,
                "Certificato non accettato: collegamento a " + hostAndPort() + " annullato.");
    resetProtocol();
    setCaption(std::string(kCaptionStart));
    setConnected(false);
    setWorld({});
}

std::string Session::enterCommand(std::string_view typed) {
    return enterTyped(typed, TextEncoding::Windows1252);
}

std::string Session::enterUnicodeCommand(std::string_view typed) {
    return enterTyped(typed, TextEncoding::Utf8);
}

// Returns the text to leave on the command line: empty once the line was handled or the socket is
// closed, the typed text while the socket is in any other unconnected state.
std::string Session::enterTyped(std::string_view typed, TextEncoding typedIn) {
    const int state = m_socket.State();
    if (state != kSocketConnected) {
        PrintStatus(m_screen, kNotConnectedMessage);
        // While an attempt or a close is under way the text is kept for a second try.
        return state == kSocketClosed ? std::string() : std::string(typed);
    }
    // A password the server hides is not the aliases' to read.
    if (!aliasesApply() || typed.empty() || m_serverEchoes) {
        // The typed text is passed as both command and echo; sendTyped leaves out the echo when
        // the server has taken it over.
        sendTyped(typed, typed, typedIn);
        return {};
    }
    // The echo shows what was typed, once, after what it stood for went out.
    bool sent = false;
    const std::vector<std::string> commands = typedIn == TextEncoding::Utf8
                                                  ? m_rules->expandUnicodeCommand(typed)
                                                  : m_rules->expandCommand(typed);
    for (const std::string& command : commands) {
        // The send stands left of the ||, so every command goes out; with the operands swapped,
        // the first success would skip the rest.
        sent = sendTyped(command, std::nullopt, typedIn) || sent;
    }
    // An alias that stands for two commands gives two sends and one echo. If the rules return no
    // command, or each one is rewritten to nothing, there is no echo either.
    if (sent) {
        PrintEcho(m_screen, typed, m_echo, typedIn);
    }
    return {};
}

bool Session::aliasesApply() const {
    return m_rules != nullptr && m_rules->expandsCommands();
}

bool Session::sendTyped(std::string_view command, std::optional<std::string_view> echo,
                        TextEncoding typedIn) {
    const bool unicode = typedIn == TextEncoding::Utf8;
    const std::string rewritten =
        unicode ? rewriteUnicodeCommand(command) : RewriteCommand(command);
    // A command rewritten to nothing is neither sent nor echoed, and false tells enterTyped so.
    if (rewritten.empty()) {
        return false;
    }
    // sendUnicodeLine adds the CR LF itself, while sendLine expects it in the text.
    if (unicode) {
        sendUnicodeLine(rewritten);
    } else {
        sendLine(concat({rewritten, kCrLf}));
    }
    // A password that the server does not echo is not written either.
    if (echo) {
        PrintEcho(m_screen, *echo, m_echo && !m_serverEchoes, typedIn);
    }
    return true;
}

void Session::setLineRules(LineRules* rules, AlertSink* alerts) {
    m_rules = rules;
    m_receive.setLineRules(
        rules, alerts,
        [this](std::string_view lines, TextEncoding encoding, std::span<const HiddenPlace> places) {
            // The observers are looked up when lines are hidden, so those added after this call
            // are told too.
            notifyAll(m_observers, &SessionObserver::linesHidden, lines, encoding, places);
        });
}

void Session::sendAutomatic(std::string_view command) {
    // Without a connection the command is dropped with no status line. It also skips the aliases,
    // which enterTyped alone applies to what it sends through sendTyped.
    if (canDeliver()) {
        sendTyped(command, command);
    }
}

void Session::WalkGuemapPath() {
    if (!m_connected) {
        return;
    }
    for (const auto& step : guemapSteps(m_clipboard.GetText().value_or(std::string()))) {
        // Asked again before each step, since the socket can leave the connected state before
        // m_connected is updated; the steps left are then dropped.
        if (!canDeliver()) {
            PrintStatus(m_screen, kNotConnectedMessage);
            return;
        }
        sendLine(concat({step, kCrLf}));
    }
}

// False means only that there was no connection: a missing file, a name without lines or a link
// lost midway all return true.
bool Session::RunMacro(std::string_view name) {
    if (!m_connected) {
        return false;
    }
    // A macro file gone since start-up sends nothing.
    const auto content = readFileBytes(m_config.macroFile);
    if (!content) {
        return true;
    }
    for (const auto& line : macroLinesToSend(*content, name)) {
        if (!canDeliver()) {
            PrintStatus(m_screen, kNotConnectedMessage);
            break;
        }
        if (!aliasesApply()) {
            // Macro lines go out as written, without the rewriting and the echo that typed
            // commands get.
            sendLine(concat({line, kCrLf}));
            continue;
        }
        // An empty line goes as it is: no alias can want it.
        for (const std::string& command :
             line.empty() ? std::vector<std::string>{line} : m_rules->expandCommand(line)) {
            sendLine(concat({command, kCrLf}));
        }
    }
    return true;
}

void Session::activateAutoReply(std::string text, bool shout) {
    m_reply.text = std::move(text);
    const bool wasOn = m_reply.enabled;
    // An empty text does not switch the reply on, but does not switch it off either: if it was on
    // it stays on, and observers are not told.
    if (!m_reply.text.empty()) {
        m_reply.enabled = true;
    }
    m_reply.shout = shout ? 1 : 0;
    if (m_reply.enabled != wasOn) {
        notifyAll(m_observers, &SessionObserver::autoReplyChanged, true);
    }
}

void Session::deactivateAutoReply() {
    m_reply.shout = 0;
    const bool wasOn = std::exchange(m_reply.enabled, false);
    if (wasOn) {
        notifyAll(m_observers, &SessionObserver::autoReplyChanged, false);
    }
}

void Session::clearScreen() {
    // A single space rather than nothing: an empty screen would take the next batch as received,
    // skipping link catching, formatting and the auto-reply.
    m_screen.replace(" ");
}

void Session::onSocketConnect() {
    PrintStatus(m_screen, "Succeeded connection to: " + hostAndPort());
    if (const std::string protocol = m_socket.TlsProtocol(); !protocol.empty()) {
        PrintStatus(m_screen, "Connessione cifrata (" + protocol + ")");
    }
    notifyAll(m_observers, &SessionObserver::focusCommandLine);
    setCaption("Connected to: " + hostAndPort());
    setConnected(true);
    // Sent last, once observers know of the connection. An observer may have closed it meanwhile,
    // hence the check before each line. The lines are UTF-8 and are not echoed on the screen.
    for (const std::string& line : m_login) {
        if (!canDeliver()) {
            break;
        }
        sendUnicodeLine(line);
    }
}

void Session::onSocketClose() {
    m_pendingCertificate.reset();
    PrintStatus(m_screen, "Disconnected from: " + hostAndPort());
    setCaption(std::string(kCaptionRemoteClosed));
    // The remote side has closed, but the state reads closed only after this call; host and port
    // stay readable.
    m_socket.Close();
    resetProtocol();
    setConnected(false);
    setWorld({});
}

void Session::onSocketDataArrival(std::size_t /*bytesWaiting*/) {
    std::string batch = m_socket.GetData();
    if (batch.empty()) {
        return;
    }
    std::string replies;
    // The auto-reply's lines are dropped when the connection can no longer take them.
    const bool readable = m_receive.receive(
        std::move(batch), m_reply,
        [this](std::string_view line) {
            if (canDeliver()) {
                sendEncoded(line);
            }
        },
        replies);
    // Sent before the fault is handled, so replies to what was read ahead of a corrupt stretch
    // still go out.
    sendReplies(replies);
    if (!readable) {
        // Nothing after the fault can be read, so nothing more is taken.
        PrintStatus(m_screen, kCorruptStreamMessage);
        m_socket.Close();
        resetProtocol();
        setCaption(std::string(kCaptionStart));
        setConnected(false);
        return;
    }
    // Compared once per batch: an echo switched off and on again within one batch notifies nobody.
    updateServerEcho();
    if (m_receive.takeServerStatusReads() > 0) {
        notifyAll(m_observers, &SessionObserver::serverStatusRead);
    }
    // Several bells in one batch give a single event.
    if (m_receive.takeBells() > 0) {
        notifyAll(m_observers, &SessionObserver::bellRang);
    }
}

void Session::setWindowSize(std::uint16_t columns, std::uint16_t rows) {
    std::string replies;
    m_receive.setWindowSize(columns, rows, replies);
    sendReplies(replies);
}

void Session::sendReplies(const std::string& replies) {
    if (!replies.empty() && canDeliver()) {
        // Goes out raw: replies carry telnet commands, whose IAC bytes would lose their meaning if
        // doubled as sendEncoded does.
        m_socket.SendData(replies);
    }
}

void Session::setStandardFormat(bool on) {
    m_receive.setStandardFormat(on);
    // Receiver and screen must agree on the format, so both are set together.
    m_screen.setClosingOpenLines(on);
}

void Session::onSocketError(int number) {
    endWithError(socketErrorMessage(number, m_config.maintainerEmail));
}

void Session::onSocketCertificate(const ServerCertificate& certificate) {
    // Three outcomes: a matching pin is accepted without asking, a different pin ends the attempt,
    // and no pin (or no store) leaves the choice to the player.
    const auto pinned = m_config.pins != nullptr ? m_config.pins->pinned(pinKey()) : std::nullopt;
    if (pinned == certificate.fingerprint) {
        m_socket.TrustCertificate();
        return;
    }
    if (pinned) {
        // As SSH treats a changed host key: never offered for trust while the old pin stands.
        endWithError("Il certificato di " + hostAndPort() + " \xE8 cambiato: era " + *pinned +
                     ", ora \xE8 " + certificate.fingerprint +
                     ". Collegamento rifiutato. Se il cambio \xE8 atteso, usa \"Dimentica il "
                     "certificato\" in Strumenti, Mondi.");
        return;
    }
    // Stored before observers are told, so that one answering from inside the call finds it.
    m_pendingCertificate = certificate;
    notifyAll(m_observers, &SessionObserver::certificateUnknown, m_socket.RemoteHost(),
              static_cast<int>(m_socket.RemotePort()), certificate);
}

void Session::onSocketTlsError(TlsFailure failure, const std::string& detail) {
    switch (failure) {
    case TlsFailure::NotTls:
        endWithError("ERRORE TLS: " + hostAndPort() +
                     " non risponde in TLS (forse su questa porta il gioco \xE8 in chiaro).");
        break;
    case TlsFailure::NothingInCommon:
        endWithError("ERRORE TLS: " + hostAndPort() +
                     " non ha versioni di TLS o cifrari in comune con il client.");
        break;
    case TlsFailure::Failed:
        endWithError("ERRORE TLS: negoziazione con " + hostAndPort() + " non riuscita (" + detail +
                     ").");
        break;
    }
}

// The shared end of a failed link. Close() raises no close event, so onSocketClose will not do
// this cleaning.
void Session::endWithError(std::string_view message) {
    m_pendingCertificate.reset();
    PrintStatus(m_screen, message);
    m_socket.Close();
    resetProtocol();
    setCaption(std::string(kCaptionError));
    setConnected(false);
    setWorld({});
}

std::string Session::pinKey() const {
    return certificatePinKey(m_socket.RemoteHost(), m_socket.RemotePort());
}

std::string Session::hostAndPort() const {
    return m_socket.RemoteHost() + ":" + std::to_string(m_socket.RemotePort());
}

void Session::setWorld(std::string name) {
    // An empty name means no world, so clearing it twice notifies once.
    if (name == m_world) {
        return;
    }
    m_world = std::move(name);
    notifyAll(m_observers, &SessionObserver::worldChanged, m_world);
}

void Session::setCaption(std::string caption) {
    if (caption == m_caption) {
        return;
    }
    m_caption = std::move(caption);
    notifyAll(m_observers, &SessionObserver::captionChanged, m_caption);
}

void Session::setConnected(bool connected) {
    if (connected == m_connected) {
        return;
    }
    m_connected = connected;
    notifyAll(m_observers, &SessionObserver::connectedChanged, connected);
}

bool Session::canDeliver() const {
    return m_socket.State() == kSocketConnected;
}

void Session::sendLine(std::string_view line) {
    if (m_receive.encoding() == TextEncoding::Utf8) {
        // The line comes in as Windows-1252: on a UTF-8 link the byte E8 goes out as C3 A8.
        sendEncoded(utf8FromCp1252(line));
    } else {
        sendEncoded(line);
    }
}

void Session::sendUnicodeLine(std::string_view utf8Line) {
    if (m_receive.encoding() == TextEncoding::Utf8) {
        sendEncoded(concat({utf8Line, kCrLf}));
    } else {
        // The reverse of sendLine: C3 A8 becomes the single byte E8 on a Windows-1252 link.
        sendEncoded(concat({cp1252FromUtf8(utf8Line), kCrLf}));
    }
}

void Session::sendEncoded(std::string_view line) {
    if (m_receive.telnet() && line.find(static_cast<char>(telnet::kIac)) != line.npos) {
        // Telnet reads FF as the start of a command, so a literal one, such as the Windows-1252
        // letter with that code, is sent as FF FF.
        m_socket.SendData(doubleIac(line));
    } else {
        m_socket.SendData(line);
    }
}

void Session::resetProtocol() {
    // Keeps the link's current encoding rather than m_chosenEncoding, which waits for the next
    // request.
    m_receive.restart(m_receive.encoding(), terminal());
    updateServerEcho();
}

TelnetTerminal Session::terminal() const {
    TelnetTerminal terminal;
    terminal.colours = m_receive.colours();
    terminal.screenReader = m_screenReader;
    terminal.tls = m_requestTransport == Transport::Tls;
    terminal.version = m_config.version;
    return terminal;
}

void Session::updateServerEcho() {
    // m_serverEchoes is a copy that the command line relies on to keep passwords off the screen
    // and away from the aliases, so this must follow whatever can change the receiver's state.
    const bool on = m_receive.serverEchoes();
    if (on != m_serverEchoes) {
        m_serverEchoes = on;
        notifyAll(m_observers, &SessionObserver::serverEchoChanged, on);
    }
}

} // namespace vesk
