#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The macro file beside the program.
std::filesystem::path macroFilePath(const std::filesystem::path& programFolder);
// The folder whose macro file the client uses: the program's own when it holds one (a
// copy run from its folder), else the user's data folder when that holds one (an
// installed client), else the program's, where the probe then finds nothing.
std::filesystem::path macroFolder(const std::filesystem::path& programFolder,
                                  const std::filesystem::path& userDataFolder);
// The start-up probe: can the file be opened for reading?
bool probeMacroFile(const std::filesystem::path& file);
// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& file);

// Lines of the file: CR LF, a lone CR and a lone LF each end a line; a last line
// without a line end counts; the line end is not part of the line.
std::vector<std::string> splitMacroLines(std::string_view content);
// Every header's name ("#name"), in file order, duplicates included.
std::vector<std::string> ReadMacroNames(std::string_view content);
// The lines the runner sends for the name, in file order, without line ends.
std::vector<std::string> macroLinesToSend(std::string_view content, std::string_view name);

} // namespace vesk
