#pragma once

#include "core/game/auto_reply.h"
#include "core/ports/certificate_pins.h"
#include "core/ports/clipboard.h"
#include "core/ports/inflater.h"
#include "core/ports/socket.h"
#include "core/text/text_encoding.h"
#include "core/text/utf8_text.h"
#include "core/transcript/screen.h"
#include "core/wire/receive_pipeline.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

inline constexpr std::string_view kCaptionStart = "VesK Telnet Client";
// Spelled "Vesk" on purpose: the caption after the server closed the connection.
inline constexpr std::string_view kCaptionRemoteClosed = "Vesk Telnet Client";
inline constexpr std::string_view kCaptionError = "Telnet";
// The status line of a compressed stream that cannot be inflated; the connection closes.
inline constexpr std::string_view kCorruptStreamMessage =
    "Flusso compresso non valido: connessione chiusa.";

enum class Transport { Plain, Tls };

struct SessionConfig {
    std::string maintainerEmail;     // named by the unknown-error message
    std::filesystem::path macroFile; // read afresh by every macro run
    // The certificates the player trusted; none: every refused certificate is asked about.
    CertificatePins* pins = nullptr;
    std::string version = {}; // the program's, told to a game that speaks GMCP
};

// What the window observes of the session. Every default does nothing.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    virtual void captionChanged(const std::string& /*caption*/) {}
    virtual void connectedChanged(bool /*connected*/) {}
    virtual void echoChanged(bool /*on*/) {}
    virtual void autoReplyChanged(bool /*on*/) {}
    // The server took over or gave back the echo of typed text (telnet ECHO): while it
    // echoes, what is typed is a password.
    virtual void serverEchoChanged(bool /*on*/) {}
    // The connection was established: the command line takes the input focus.
    virtual void focusCommandLine() {}
    // The connection now belongs to this saved world, or to none (empty).
    virtual void worldChanged(const std::string& /*name*/) {}
    // A TLS server showed a certificate that neither the system nor a pin vouches for: the
    // handshake waits for trustCertificate() or refuseCertificate().
    virtual void certificateUnknown(const std::string& /*host*/, int /*port*/,
                                    const ServerCertificate& /*certificate*/) {}
    // The server asked for the player's attention (BEL, read in the standard format).
    virtual void bellRang() {}
    // The server told of itself through MSSP: serverStatus() holds what it said.
    virtual void serverStatusRead() {}
    // Received lines that the player's rules hid: never shown, but the game sent them.
    // Told before the rest of their text reaches the screen, with their places in it.
    virtual void linesHidden(std::string_view /*lines*/, TextEncoding /*encoding*/,
                             std::span<const HiddenPlace> /*places*/) {}
};

// The program's shared state (the screen, the connected, echo and auto-reply flags,
// ReplyText, ReplyShout and the caption) and everything that changes it: the
// connection's lifecycle, the socket's events, and every way of sending.
class Session : public SocketEvents {
public:
    // Without an inflater the server's compression is refused; without a GMCP reader,
    // GMCP.
    Session(Socket& socket, Clipboard& clipboard, SessionConfig config,
            Inflater* inflater = nullptr, GmcpReader* gmcp = nullptr);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Screen& screen() { return m_screen; }
    const Screen& screen() const { return m_screen; }
    const std::string& caption() const { return m_caption; }
    bool connected() const { return m_connected; }
    bool echo() const { return m_echo; }
    bool serverEchoes() const { return m_serverEchoes; }
    bool telnetProtocol() const { return m_receive.telnet(); }
    bool ansiColours() const { return m_receive.colours(); }
    // "Formato standard dei MUD": how received text is read, and where the client's own
    // lines start.
    bool standardFormat() const { return m_receive.standardFormat(); }
    // The encoding chosen, and the one the current link speaks.
    TextEncoding chosenEncoding() const { return m_chosenEncoding; }
    TextEncoding linkEncoding() const { return m_receive.encoding(); }
    // What the server said of itself through MSSP on this connection.
    const ServerStatus& serverStatus() const { return m_receive.serverStatus(); }
    bool autoReply() const { return m_reply.enabled; }
    const std::string& ReplyText() const { return m_reply.text; }
    int ReplyShout() const { return m_reply.shout; }

    void addObserver(SessionObserver* observer);
    void removeObserver(SessionObserver* observer);

    // Start-up and the settings: sets the echo flag without a status line.
    void setEcho(bool on);
    // The echo command: switches the flag and writes "ECHO is now ON"/"OFF".
    void toggleEcho();
    // The telnet protocol: read from the next batch on, its state starting afresh.
    void setTelnetProtocol(bool on);
    // Takes effect at the next connect request; the text shown stays as it is.
    void setEncoding(TextEncoding encoding);
    // "Colori ANSI": while on, escape sequences are taken out of received text and its
    // colours kept beside the transcript. Read from the next batch on.
    void setAnsiColours(bool on) { m_receive.setColours(on); }
    // Read from the next batch on: line ends CR LF, LF CR or LF, half lines continued by
    // the next text, blank lines kept, nothing wrapped in the text.
    void setStandardFormat(bool on);
    // "Leggi il testo in arrivo": the server is told at the next connection that the
    // player listens, as the colours and the encoding are.
    void setScreenReader(bool on) { m_screenReader = on; }
    // The transcript's size in characters, sent to a server that asked for it (NAWS).
    void setWindowSize(std::uint16_t columns, std::uint16_t rows);

    // The connect request. hideDialog runs after the socket was asked to connect and
    // before the attempt line is written. It leaves any world.
    void connectRequest(std::string_view host, std::string_view port,
                        const std::function<void()>& hideDialog = {},
                        Transport transport = Transport::Plain);
    // The connect request to a saved world: observers learn the world's name first, so
    // that its options are in force for the request.
    // login: UTF-8 lines sent as soon as the connection is established, unechoed.
    void connectToWorld(std::string name, std::string_view host, std::string_view port,
                        Transport transport, std::vector<std::string> login = {});
    // The connect request again, to the host and port of the last one and with its
    // transport, outside any world; nothing before the first.
    void reconnect();
    // The world of the connection under way or open; empty outside a world. It is left
    // when the connection ends.
    const std::string& world() const { return m_world; }
    // The world of the last connect request, kept after its connection ended.
    const std::string& lastWorld() const { return m_lastWorld; }
    // The disconnect command.
    void disconnect();

    // The player's answer about the certificate certificateUnknown() showed: trusting it
    // pins it for the host and port and continues the same handshake; refusing it ends
    // the attempt with nothing sent. Either does nothing once that attempt is over.
    void trustCertificate();
    void refuseCertificate();
    bool certificatePending() const { return m_pendingCertificate.has_value(); }

    // Enter on the command line with the typed text. Returns what the command line
    // holds afterwards: empty, or the typed text when it could not be delivered.
    std::string enterCommand(std::string_view typed);
    // Enter with the typed text in UTF-8, for a link that speaks UTF-8: every character
    // reaches the game, and the echo shows it as typed. Returns as enterCommand does, in
    // UTF-8.
    std::string enterUnicodeCommand(std::string_view typed);
    // The Guemap walk over the clipboard's text.
    void WalkGuemapPath();
    // "Esegui" of the macro dialog. false (and nothing happens) while the connected
    // flag is down: the dialog then stays open.
    bool RunMacro(std::string_view name);

    // "Attiva" and "Disattiva" of the auto-reply dialog.
    void activateAutoReply(std::string text, bool shout);
    void deactivateAutoReply();

    // The clear command's screen text.
    void clearScreen();

    // The player's rules: they see every received line, and typed commands and macro
    // lines go through their aliases. nullptr: none.
    void setLineRules(LineRules* rules, AlertSink* alerts);
    // A command that a rule sends (Windows-1252): as if typed, but kept out of the
    // history, which belongs to the command line. Dropped while nothing can be sent.
    void sendAutomatic(std::string_view command);

    // SocketEvents
    void onSocketConnect() override;
    void onSocketClose() override;
    void onSocketDataArrival(std::size_t bytesWaiting) override;
    void onSocketError(int number) override;
    void onSocketCertificate(const ServerCertificate& certificate) override;
    void onSocketTlsError(TlsFailure failure, const std::string& detail) override;

private:
    void request(std::string_view host, std::string_view port, Transport transport,
                 const std::function<void()>& hideDialog);
    void setWorld(std::string name);
    // The steps of a socket error, after its status line.
    void endWithError(std::string_view message);
    std::string pinKey() const;
    std::string hostAndPort() const;
    void setCaption(std::string caption);
    void setConnected(bool connected);
    bool canDeliver() const;
    // A line of the client's own (typed, macro, Guemap) in the link's encoding.
    void sendLine(std::string_view line);
    // A UTF-8 line, with its line end, in the link's encoding (a character Windows-1252
    // lacks becomes '?' there).
    void sendUnicodeLine(std::string_view utf8Line);
    // A line already in the link's encoding.
    void sendEncoded(std::string_view line);
    // A command as typed: rewritten, sent, and echoed as `echo` when given.
    // Whether typed commands and macro lines go through the player's aliases.
    bool aliasesApply() const;
    // False when the command rewrites to nothing and so does not go out.
    bool sendTyped(std::string_view command, std::optional<std::string_view> echo,
                   TextEncoding typedIn = TextEncoding::Windows1252);
    // A typed command in Windows-1252 or (for a UTF-8 link) UTF-8, through the aliases.
    std::string enterTyped(std::string_view typed, TextEncoding typedIn);
    void resetProtocol();
    TelnetTerminal terminal() const;
    void sendReplies(const std::string& replies);
    void updateServerEcho();

    Socket& m_socket;
    Clipboard& m_clipboard;
    SessionConfig m_config;
    Screen m_screen;
    std::string m_caption{kCaptionStart};
    bool m_connected = false;
    bool m_requested = false;
    bool m_echo = true;
    bool m_serverEchoes = false;
    Transport m_requestTransport = Transport::Plain;
    std::string m_world;
    std::string m_lastWorld;
    std::vector<std::string> m_login;
    std::optional<ServerCertificate> m_pendingCertificate;
    TextEncoding m_chosenEncoding = TextEncoding::Windows1252;
    bool m_screenReader = false;
    ReplySettings m_reply;
    ReceivePipeline m_receive;
    std::vector<SessionObserver*> m_observers;
    LineRules* m_rules = nullptr;
};

} // namespace vesk
