#pragma once

#include "ui/ports/file_dialog.h"

namespace vesk {

// A save dialog over the active window. A name typed without an extension gets ".txt",
// and replacing an existing file is confirmed first.
class QtFileDialog : public FileDialog {
public:
    std::optional<std::filesystem::path>
    askSaveFileName(const std::filesystem::path& proposed) override;
    std::optional<std::filesystem::path>
    askOpenFileName(const std::filesystem::path& folder) override;
};

} // namespace vesk
