#pragma once

#include "core/text/text_encoding.h"
#include "ui/ports/settings_store.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kDefaultFontName = "Verdana";
inline constexpr double kDefaultFontSize = 9;

struct FontSetting {
    std::string name;
    double points = kDefaultFontSize;
};

// The window's outer place, in twips.
struct WindowPlace {
    double left = 0;
    double top = 0;
    double height = 0;
    double width = 0;
};

// Every setting the client keeps, each with its section, key, default and written form.
// Nothing is cached: a getter reads the store when called, and a setter writes its own
// keys and nothing else. When each is called is up to the callers: the place and the echo
// flag at exit, the font after a choice, an option of the tools menu when it is changed.
class ClientSettings {
public:
    explicit ClientSettings(SettingsStore& store) : m_store(store) {}

    // [options]. Echo: on when missing or unreadable.
    bool echo() const;
    void setEcho(bool on);
    // Read only: the user may set them by hand.
    std::string defaultHost() const;
    std::string maintainerEmail() const;
    std::string webAddress() const;

    // [fonts]. The size falls back to the default when missing or not a usable number.
    std::string fontName() const;
    double fontSize() const;
    void setFont(std::string_view name, double points);

    // [strumenti]: the font of the MUD servers' standard format, kept apart from the one
    // above; nullopt until chosen (the system's fixed font is used then).
    std::optional<FontSetting> standardFont() const;
    void setStandardFont(std::string_view name, double points);

    // [position]
    void setWindowPlace(const WindowPlace& place);

    // [strumenti]: the tools menu's options, written as 1 or 0. A setter writes only a
    // value that differs from the one in effect, so a default is never written back.
    bool splitWhileReading() const;
    void setSplitWhileReading(bool on);
    bool recordSession() const;
    void setRecordSession(bool on);
    bool telnetProtocol() const;
    void setTelnetProtocol(bool on);
    TextEncoding encoding() const;
    void setEncoding(TextEncoding encoding);
    // The encoding as the menu's check mark: on for UTF-8.
    bool utf8() const { return encoding() == TextEncoding::Utf8; }
    void setUtf8(bool on) { setEncoding(on ? TextEncoding::Utf8 : TextEncoding::Windows1252); }
    bool ansiColours() const;
    void setAnsiColours(bool on);
    // "Formato standard dei MUD": FormatoStandard, off unless set.
    bool standardFormat() const;
    void setStandardFormat(bool on);
    // "Avviso sonoro": a beep when the server rings (BEL), AvvisoSonoro, off unless set.
    bool bellAlert() const;
    void setBellAlert(bool on);
    // "Mostra i canali": the game's channels in a pane of their own, MostraCanali, off
    // unless set.
    bool showChannels() const;
    void setShowChannels(bool on);
    // "Leggi i canali": each channel message spoken as it comes, LeggiCanali, off unless
    // set.
    bool readChannels() const;
    void setReadChannels(bool on);
    bool readIncomingText() const;
    void setReadIncomingText(bool on);
    // RegoleAttive: the player's rules and aliases at work, on unless set.
    bool rulesActive() const;
    void setRulesActive(bool on);
    // Read only: VelocitaVoce, from -1 to 1, 0 (the speech service's own rate) unless set.
    double speechRate() const;
    // Read only: MemoriaScript, the memory all scripts share, in MiB (64 unless set to a
    // whole number from 1 to 4096).
    std::size_t scriptMemory() const;

private:
    std::string readOr(std::string_view section, std::string_view key,
                       std::string_view fallback) const;
    // The default size when missing or not a usable number.
    double storedFontSize(std::string_view section, std::string_view key) const;
    bool toolFlag(std::string_view key, bool fallback) const;
    void setToolFlag(std::string_view key, bool fallback, bool on);

    SettingsStore& m_store;
};

} // namespace vesk
