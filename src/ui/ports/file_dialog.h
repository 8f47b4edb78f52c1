#pragma once

#include <filesystem>
#include <optional>

namespace vesk {

// The save dialog of the transcript command.
class FileDialog {
public:
    virtual ~FileDialog() = default;
    // Offers the proposed name; nullopt when the user cancels.
    virtual std::optional<std::filesystem::path>
    askSaveFileName(const std::filesystem::path& proposed) = 0;
    // An existing file to read, from `folder` on; nullopt when the user cancels.
    virtual std::optional<std::filesystem::path>
    askOpenFileName(const std::filesystem::path& /*folder*/) {
        return std::nullopt;
    }
};

} // namespace vesk
