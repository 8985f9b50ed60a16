// Resources packed with the game: texts, pictures and sounds looked up by resource path
// ("NormalMod/4_harfli", "Kartlar/Spor/x") without extension, under one assets folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace petek {

class Resources {
public:
    // The folder that holds the assets. Set once at start-up by the program (or a test).
    static void setRoot(const std::filesystem::path& root);
    static const std::filesystem::path& root();

    // The file behind a resource path: the path itself, or the path with one of the known
    // extensions (.txt, .png, .bmp, .wav, .ogg, .ttf). Refuses paths that climb out of the
    // root (".." parts, absolute paths).
    static std::optional<std::filesystem::path> locate(std::string_view resourcePath);

    // The whole text of a resource as bytes (UTF-8 expected); nothing when missing.
    static std::optional<std::string> loadText(std::string_view resourcePath);
};

} // namespace petek
