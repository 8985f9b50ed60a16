// Resources packed with the game: texts, pictures and sounds looked up by resource path
// ("NormalMod/4_harfli", "Kartlar/Spor/x") without extension, under one assets folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace petek {

// One assets folder; the program (or a test) makes one and hands it to whoever reads.
class Resources {
public:
    explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // The file behind a resource path: the path itself, or the path with one of the known
    // extensions (.txt, .png, .bmp, .wav, .ogg, .ttf). Refuses paths that climb out of the
    // root (".." parts, absolute paths).
    std::optional<std::filesystem::path> locate(std::string_view resourcePath) const;

    // The whole text of a resource as bytes (UTF-8 expected); nothing when missing.
    std::optional<std::string> loadText(std::string_view resourcePath) const;

private:
    std::filesystem::path root_;
};

} // namespace petek
