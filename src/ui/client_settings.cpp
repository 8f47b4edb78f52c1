/*
 * Keeps the client's settings as text in m_store and turns them into typed values and back,
 * leaving parsing and formatting to helpers. Getters read the store on each call and put a default
 * in place of a missing value. The on/off tool options go through toolFlag and setToolFlag, which
 * must agree on the fallback, and both fonts share storedFontSize. Font sizes and window measures
 * use the user's decimal separator.
 */
#include "ui/client_settings.h"

#include "core/game/settings_values.h"
#include "core/speech/speech_rate.h"
#include "ui/decimal_separator.h"

#include <charconv>

namespace vesk {
namespace {

constexpr std::string_view kSectionOptions = "options";
constexpr std::string_view kSectionFonts = "fonts";
constexpr std::string_view kSectionPosition = "position";
constexpr std::string_view kSectionTools = "strumenti";

// These three apply only while their key is missing. Nothing here writes them to the store, so a
// change reaches every user who has not set the key.
constexpr std::string_view kBuiltInDefaultHost = "localhost";
constexpr std::string_view kBuiltInMaintainerEmail = "vesk-telnet@example.org";
constexpr std::string_view kBuiltInWebAddress = "https://vesk-telnet.example.org";

constexpr std::string_view kKeyEncoding = "Codifica";
constexpr std::string_view kKeyStandardFontName = "FormatoStandardFont";
constexpr std::string_view kKeyStandardFontSize = "FormatoStandardDimensione";

} // namespace

// A value stored as an empty string counts as set: it is returned as it is, not replaced by the
// fallback.
std::string ClientSettings::readOr(std::string_view section, std::string_view key,
                                   std::string_view fallback) const {
    return m_store.read(section, key).value_or(std::string(fallback));
}

bool ClientSettings::echo() const {
    return parseEchoFlag(m_store.read(kSectionOptions, "Echo"));
}

void ClientSettings::setEcho(bool on) {
    m_store.write(kSectionOptions, "Echo", formatEchoFlag(on));
}

std::string ClientSettings::defaultHost() const {
    return readOr(kSectionOptions, "DefaultHost", kBuiltInDefaultHost);
}

std::string ClientSettings::maintainerEmail() const {
    return readOr(kSectionOptions, "MaintainerEmail", kBuiltInMaintainerEmail);
}

std::string ClientSettings::webAddress() const {
    return readOr(kSectionOptions, "WebAddress", kBuiltInWebAddress);
}

std::string ClientSettings::fontName() const {
    return readOr(kSectionFonts, "fontname", kDefaultFontName);
}

double ClientSettings::fontSize() const {
    return storedFontSize(kSectionFonts, "fontsize");
}

double ClientSettings::storedFontSize(std::string_view section, std::string_view key) const {
    double size = kDefaultFontSize;
    if (const auto stored = m_store.read(section, key)) {
        size = parseFontSize(*stored, userDecimalSeparator()).value_or(kDefaultFontSize);
    }
    // Zero and negative sizes are no use to a font, so "0" or "-3" ends as 9 points, just as a
    // missing key does.
    return size > 0 ? size : kDefaultFontSize;
}

void ClientSettings::setFont(std::string_view name, double points) {
    m_store.write(kSectionFonts, "fontname", name);
    m_store.write(kSectionFonts, "fontsize", formatFontSize(points, userDecimalSeparator()));
}

std::optional<FontSetting> ClientSettings::standardFont() const {
    auto name = m_store.read(kSectionTools, kKeyStandardFontName);
    // The name decides whether a font was chosen: a stored size without a name gives nullopt,
    // while a name without a size gives that font at 9 points.
    if (!name || name->empty()) {
        return std::nullopt;
    }
    return FontSetting{std::move(*name), storedFontSize(kSectionTools, kKeyStandardFontSize)};
}

void ClientSettings::setStandardFont(std::string_view name, double points) {
    m_store.write(kSectionTools, kKeyStandardFontName, name);
    m_store.write(kSectionTools, kKeyStandardFontSize,
                  formatFontSize(points, userDecimalSeparator()));
}

void ClientSettings::setWindowPlace(const WindowPlace& place) {
    const char separator = userDecimalSeparator();
    const auto measure = [&](double value) {
        // Narrowed to float first, so digits beyond single precision do not reach the store.
        return formatMeasure(static_cast<float>(value), separator);
    };
    m_store.write(kSectionPosition, "Left", measure(place.left));
    m_store.write(kSectionPosition, "Top", measure(place.top));
    m_store.write(kSectionPosition, "Height", measure(place.height));
    m_store.write(kSectionPosition, "Width", measure(place.width));
}

bool ClientSettings::toolFlag(std::string_view key, bool fallback) const {
    const auto stored = m_store.read(kSectionTools, key);
    return stored ? parseOptionFlag(*stored).value_or(fallback) : fallback;
}

// The fallback must be the one the matching getter passes. With ColoriAnsi missing and a fallback
// of false, turning it on writes the key and turning it off writes nothing. Were the fallback true
// here, turning it on would look like no change and be lost.
void ClientSettings::setToolFlag(std::string_view key, bool fallback, bool on) {
    if (on != toolFlag(key, fallback)) {
        m_store.write(kSectionTools, key, formatOptionFlag(on));
    }
}

// On by default, as is DividiSchermo; the other toolFlag options start off. Getter and setter each
// spell out key and fallback, so change them together.
bool ClientSettings::rulesActive() const {
    return toolFlag("RegoleAttive", true);
}

void ClientSettings::setRulesActive(bool on) {
    setToolFlag("RegoleAttive", true, on);
}

bool ClientSettings::splitWhileReading() const {
    return toolFlag("DividiSchermo", true);
}

void ClientSettings::setSplitWhileReading(bool on) {
    setToolFlag("DividiSchermo", true, on);
}

bool ClientSettings::recordSession() const {
    return toolFlag("RegistraSessione", false);
}

void ClientSettings::setRecordSession(bool on) {
    setToolFlag("RegistraSessione", false, on);
}

bool ClientSettings::telnetProtocol() const {
    return toolFlag("ProtocolloTelnet", false);
}

void ClientSettings::setTelnetProtocol(bool on) {
    setToolFlag("ProtocolloTelnet", false, on);
}

bool ClientSettings::ansiColours() const {
    return toolFlag("ColoriAnsi", false);
}

void ClientSettings::setAnsiColours(bool on) {
    setToolFlag("ColoriAnsi", false, on);
}

bool ClientSettings::standardFormat() const {
    return toolFlag("FormatoStandard", false);
}

void ClientSettings::setStandardFormat(bool on) {
    setToolFlag("FormatoStandard", false, on);
}

bool ClientSettings::bellAlert() const {
    return toolFlag("AvvisoSonoro", false);
}

void ClientSettings::setBellAlert(bool on) {
    setToolFlag("AvvisoSonoro", false, on);
}

bool ClientSettings::showChannels() const {
    return toolFlag("MostraCanali", false);
}

void ClientSettings::setShowChannels(bool on) {
    setToolFlag("MostraCanali", false, on);
}

bool ClientSettings::readChannels() const {
    return toolFlag("LeggiCanali", false);
}

void ClientSettings::setReadChannels(bool on) {
    setToolFlag("LeggiCanali", false, on);
}

bool ClientSettings::readIncomingText() const {
    return toolFlag("LeggiTesto", false);
}

double ClientSettings::speechRate() const {
    return parseSpeechRate(m_store.read(kSectionTools, "VelocitaVoce"));
}

std::size_t ClientSettings::scriptMemory() const {
    constexpr std::size_t kDefaultMebibytes = 64;
    constexpr std::size_t kMostMebibytes = 4096;
    std::size_t mebibytes = kDefaultMebibytes;
    if (const auto stored = m_store.read(kSectionTools, "MemoriaScript")) {
        std::size_t value = 0;
        const char* end = stored->data() + stored->size();
        const auto [last, error] = std::from_chars(stored->data(), end, value);
        // The whole value must be a plain decimal number in range. "128" is taken, but "64 MB"
        // stops before the end, "0" and "5000" are out of range, and a number too big for size_t
        // sets the error; each of these leaves 64, returned as 67108864 bytes.
        if (error == std::errc() && last == end && value >= 1 && value <= kMostMebibytes) {
            mebibytes = value;
        }
    }
    return mebibytes << 20;
}

void ClientSettings::setReadIncomingText(bool on) {
    setToolFlag("LeggiTesto", false, on);
}

TextEncoding ClientSettings::encoding() const {
    const auto stored = m_store.read(kSectionTools, kKeyEncoding);
    return stored ? parseEncoding(*stored).value_or(TextEncoding::Windows1252)
                  : TextEncoding::Windows1252;
}

void ClientSettings::setEncoding(TextEncoding encoding) {
    // The parameter hides the getter, hence this->. Choosing Windows-1252 while the key is missing
    // matches the value in effect, so nothing is written.
    if (encoding != this->encoding()) {
        m_store.write(kSectionTools, kKeyEncoding, formatEncoding(encoding));
    }
}

} // namespace vesk
