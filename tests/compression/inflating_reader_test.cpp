#include "compression/zlib_inflater.h"
#include "core/wire/inflating_reader.h"
#include "core/wire/telnet_reader.h"
#include "zlib_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace vesk {
namespace {

const std::string IAC = "\xFF";
const std::string kWillCompress = "\xFF\xFB\x56";
const std::string kDoCompress = "\xFF\xFD\x56";
const std::string kStart = "\xFF\xFA\x56\xFF\xF0";

// What reached the sink: the text, with the events marked where they fell, and the
// largest piece of text handed on at once.
class RecordingSink : public ReadSink {
public:
    void text(std::string text) override {
        EXPECT_FALSE(text.empty());
        largestPiece = std::max(largestPiece, text.size());
        received += text.size();
        if (keep) {
            shown += text;
        }
    }
    void event(TelnetReader::Event event) override {
        shown += event == TelnetReader::Event::PromptEnd ? "{prompt}" : "{status}";
    }

    bool keep = true;
    std::string shown;
    std::size_t received = 0;
    std::size_t largestPiece = 0;
};

class InflatingReaderTest : public testing::Test {
protected:
    bool read(std::string_view batch) { return m_reader.read(batch, m_replies, m_sink); }
    bool readCut(const std::vector<std::string_view>& batches) {
        for (const auto batch : batches) {
            if (!read(batch)) {
                return false;
            }
        }
        return true;
    }

    ZlibInflater m_inflater;
    TelnetReader m_telnet{TelnetTerminal{.compression = true}};
    InflatingReader m_reader{m_telnet, &m_inflater};
    RecordingSink m_sink;
    std::string m_replies;
};

// Compressed text with a prompt inside, then plain text after the stream's end.
const std::string kConnection = kWillCompress + "Prima\r\n" + kStart +
                                test::deflated("Dentro\r\nNome: " + IAC + "\xF9" + "ok\r\n") +
                                "Dopo\r\n";
const std::string kShown = "Prima\r\nDentro\r\nNome: {prompt}ok\r\nDopo\r\n";

TEST(InflatingReader, ReadsTheSameWhereverTheBatchesSplit) {
    for (std::size_t at = 0; at <= kConnection.size(); ++at) {
        SCOPED_TRACE(testing::Message() << "cut at " << at);
        ZlibInflater inflater;
        TelnetReader telnet{TelnetTerminal{.compression = true}};
        InflatingReader reader(telnet, &inflater);
        RecordingSink sink;
        std::string replies;
        const std::string_view all = kConnection;
        ASSERT_TRUE(reader.read(all.substr(0, at), replies, sink));
        ASSERT_TRUE(reader.read(all.substr(at), replies, sink));
        EXPECT_EQ(sink.shown, kShown);
        EXPECT_EQ(replies, kDoCompress);
        EXPECT_FALSE(reader.inflating());
    }
}

TEST_F(InflatingReaderTest, ReadsPlainBytesAfterTheStreamEndsAndASecondStream) {
    const std::string second = kStart + test::deflated("Ancora\r\n");
    ASSERT_TRUE(read(kConnection + second + "Fine\r\n"));
    EXPECT_EQ(m_sink.shown, kShown + "Ancora\r\nFine\r\n");
    // The second stream, with the compression start alone in a batch of its own.
    ASSERT_TRUE(readCut({kStart, test::deflated("Terzo\r\n"), "Quarto\r\n"}));
    EXPECT_EQ(m_sink.shown, kShown + "Ancora\r\nFine\r\nTerzo\r\nQuarto\r\n");
}

TEST_F(InflatingReaderTest, CorruptStreamHandsOnWhatCameBeforeAndReadsNothingAfter) {
    std::string stream = test::deflated(std::string(1000, 'a') + "\r\n");
    // The check sum at the end no longer fits.
    stream[stream.size() - 1] ^= 0x55;
    EXPECT_FALSE(read(kWillCompress + "Prima\r\n" + kStart + stream + "Dopo\r\n"));
    EXPECT_EQ(m_sink.shown, "Prima\r\n" + std::string(1000, 'a') + "\r\n");
    EXPECT_FALSE(m_reader.inflating());
}

TEST_F(InflatingReaderTest, GarbageAfterTheStartIsCorrupt) {
    EXPECT_FALSE(read(kWillCompress + "Prima\r\n" + kStart + "non compresso\r\n"));
    EXPECT_EQ(m_sink.shown, "Prima\r\n");
}

TEST_F(InflatingReaderTest, RefusedCompressionLeavesTheBytesToTheTelnetReader) {
    TelnetReader telnet;
    InflatingReader reader(telnet, nullptr);
    std::string replies;
    ASSERT_TRUE(reader.read(kWillCompress + kStart + "chiaro\r\n", replies, m_sink));
    EXPECT_EQ(m_sink.shown, "chiaro\r\n");
    EXPECT_EQ(replies, "\xFF\xFE\x56");
}

// Starts the peak of the resident set afresh; false where Linux's /proc cannot.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return static_cast<bool>(clear);
}

// A line of /proc/self/status in bytes: VmHWM the peak of the resident set, VmRSS the
// resident set now.
std::optional<std::size_t> statusBytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key)) {
            return std::stoull(line.substr(key.size())) * 1024;
        }
    }
    return std::nullopt;
}

// A 30 MiB burst, read in batches of the socket's 1 MiB read-ahead: what the reader holds
// while it inflates stays bounded however long the burst.
TEST_F(InflatingReaderTest, LongBurstIsInflatedInBoundedSteps) {
    constexpr std::size_t kBurst = 30 << 20;
    constexpr std::size_t kReadAhead = 1 << 20;
    std::string text;
    text.reserve(kBurst);
    for (int line = 0; text.size() < kBurst; ++line) {
        text += "Riga " + std::to_string(line) + " di un diluvio compresso, tutta uguale.\r\n";
    }
    const std::string compressed = kWillCompress + kStart + test::deflated(text) + "Dopo\r\n";
    const std::size_t textSize = text.size();
    std::string().swap(text);
    m_sink.keep = false;

    if (!resetPeak()) {
        GTEST_SKIP() << "/proc/self/clear_refs cannot reset the peak of the resident set";
    }
    const auto before = statusBytes("VmRSS:");
    for (std::size_t at = 0; at < compressed.size(); at += kReadAhead) {
        ASSERT_TRUE(read(std::string_view(compressed).substr(at, kReadAhead)));
    }
    const auto peak = statusBytes("VmHWM:");
    ASSERT_TRUE(before && peak);
    const std::size_t growth = *peak > *before ? *peak - *before : 0;
    RecordProperty("peak_growth_bytes", std::to_string(growth));
    std::cout << "A 30 MiB burst raised the peak resident set by " << growth / 1024 << " KiB\n";

    EXPECT_EQ(m_sink.received, textSize + 6);
    EXPECT_LE(m_sink.largestPiece, std::size_t{512} << 10);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the resident set "
                    "does not tell what the reader holds";
#endif
    // Inflated whole it would take 30 MiB at least, twice over with the telnet copy.
    EXPECT_LT(growth, std::size_t{8} << 20);
}

} // namespace
} // namespace vesk
