#include "core/wire/inflating_reader.h"

#include <utility>

namespace vesk {

namespace {

// One inflating step's output, and the text held before it is handed on: the most a
// compressed burst adds to what the client holds, however long the burst.
constexpr std::size_t kInflateStep = 64 << 10;
constexpr std::size_t kTextStep = 256 << 10;

} // namespace

InflatingReader::InflatingReader(TelnetReader& telnet, Inflater* inflater)
    : m_telnet(telnet), m_inflater(inflater) {}

bool InflatingReader::read(std::string_view batch, std::string& replies, ReadSink& sink) {
    bool outputFull = false;
    // A full output may leave more inflated bytes inside the inflater: read on until a
    // step leaves room, even when the input is all taken.
    while (!batch.empty() || (m_inflating && outputFull)) {
        if (!m_inflating) {
            const auto stop = m_telnet.readUntilEvent(batch, m_text, replies);
            batch.remove_prefix(stop.read);
            if (stop.event == TelnetReader::Event::CompressionStart) {
                if (m_inflater != nullptr) {
                    m_inflater->start();
                    m_inflating = true;
                    outputFull = false;
                }
            } else if (stop.event != TelnetReader::Event::None) {
                passOn(stop.event, sink);
            }
            continue;
        }
        m_inflated.resize(kInflateStep);
        const Inflater::Step step = m_inflater->inflate(batch, m_inflated);
        batch.remove_prefix(step.read);
        readPlain({m_inflated.data(), step.written}, replies, sink);
        outputFull = step.written == m_inflated.size();
        if (step.status == Inflater::Status::Corrupt) {
            m_inflating = false;
            handOn(sink);
            return false;
        }
        if (step.status == Inflater::Status::End) {
            m_inflating = false;
        } else if (step.read == 0 && step.written == 0) {
            break; // the rest of the stream is still to come
        }
        if (m_text.size() >= kTextStep) {
            handOnWholeLines(sink);
        }
    }
    handOn(sink);
    return true;
}

void InflatingReader::readPlain(std::string_view bytes, std::string& replies, ReadSink& sink) {
    while (!bytes.empty()) {
        const auto stop = m_telnet.readUntilEvent(bytes, m_text, replies);
        bytes.remove_prefix(stop.read);
        // A compression start inside a compressed stream starts nothing.
        if (stop.event != TelnetReader::Event::None &&
            stop.event != TelnetReader::Event::CompressionStart) {
            passOn(stop.event, sink);
        }
    }
}

void InflatingReader::passOn(TelnetReader::Event event, ReadSink& sink) {
    if (event != TelnetReader::Event::Gmcp) {
        handOn(sink);
    }
    sink.event(event);
}

void InflatingReader::handOn(ReadSink& sink) {
    if (!m_text.empty()) {
        sink.text(std::exchange(m_text, {}));
    }
}

void InflatingReader::handOnWholeLines(ReadSink& sink) {
    // Cut after the last line end, so that a line is not split in two rows; a burst
    // without any line end is cut where it stands.
    const std::size_t lineEnd = m_text.rfind('\n');
    if (lineEnd == std::string::npos || lineEnd + 1 == m_text.size()) {
        handOn(sink);
        return;
    }
    std::string rest = m_text.substr(lineEnd + 1);
    m_text.resize(lineEnd + 1);
    sink.text(std::exchange(m_text, std::move(rest)));
}

void InflatingReader::reset() {
    m_inflating = false;
    std::string().swap(m_text);
    std::vector<char>().swap(m_inflated);
}

} // namespace vesk
