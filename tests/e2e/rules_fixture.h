#pragma once

#include "player_fixture.h"
#include "support/recording_speech.h"

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace vesk::test {

// The practice game with a player's rules file, a speech that records, and the running
// log on.
class RulesPlayerTest : public PlayerTest {
protected:
    // Before PlayerTest::SetUp, so that the client starts with the rules in force.
    void writeRules(std::string_view rules) {
        std::filesystem::create_directories(programFolder() / "data");
        std::ofstream(rulesFile(), std::ios::binary) << rules;
    }
    void prepareSettings(QtSettingsStore& store) override {
        store.write("strumenti", "RegistraSessione", "1");
    }
    std::unique_ptr<Speech> makeSpeech() override {
        auto recording = std::make_unique<RecordingSpeech>();
        speech = recording.get();
        return recording;
    }
    std::filesystem::path rulesFile() const override {
        return programFolder() / "data" / "regole.toml";
    }
    std::string logText() {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(programFolder() / "log")) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            text += bytes.str();
        }
        return text;
    }

    RecordingSpeech* speech = nullptr;
    std::unique_ptr<practice::test::PracticeClient> witness;
};

} // namespace vesk::test
