// UTF-8 checks for the text that arrives in a form: well-formed sequences only, counted in
// characters, so that the length rules speak of what the player typed and not of bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace petek::server {

// The characters of text, or nothing when it is not well-formed UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF are refused like stray bytes).
std::optional<std::u32string> decodeUtf8(std::string_view text);

inline bool validUtf8(std::string_view text) {
    return decodeUtf8(text).has_value();
}

} // namespace petek::server
