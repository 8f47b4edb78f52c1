#pragma once

#include "core/ports/inflater.h"
#include "core/wire/telnet_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Where the text read from the server goes, in order, with the events between.
class ReadSink {
public:
    virtual ~ReadSink() = default;
    // A piece of text, never empty. Text pieces are cut at events, at the end of a batch,
    // and within a long compressed burst at the end of a line where one is near.
    virtual void text(std::string text) = 0;
    // PromptEnd or ServerStatus, after the text that came before it. A GMCP message
    // does not cut the text: it comes before the text around it is handed on, so that
    // the transcript shows the same lines with it or without it.
    virtual void event(TelnetReader::Event event) = 0;
};

// The first stage of a connection that reads the protocol: the server's bytes go to the
// telnet reader, and from the byte after a compression start (MCCP2) they are inflated
// first, up to the compressed stream's end, where plain bytes go on. A compressed burst is
// inflated and handed on in bounded steps, so that what it holds does not grow with it.
class InflatingReader {
public:
    // Without an inflater no compression starts (the telnet reader then refuses it).
    InflatingReader(TelnetReader& telnet, Inflater* inflater);

    // false when the compressed stream is corrupt: the text before the fault has been
    // handed on, and nothing after it is read.
    bool read(std::string_view batch, std::string& replies, ReadSink& sink);
    bool inflating() const { return m_inflating; }
    // A new connection.
    void reset();

private:
    void readPlain(std::string_view bytes, std::string& replies, ReadSink& sink);
    void handOn(ReadSink& sink);
    void passOn(TelnetReader::Event event, ReadSink& sink);
    void handOnWholeLines(ReadSink& sink);

    TelnetReader& m_telnet;
    Inflater* m_inflater;
    bool m_inflating = false;
    std::vector<char> m_inflated;
    std::string m_text;
};

} // namespace vesk
