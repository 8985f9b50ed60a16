/*
 * Turns a form body into named text fields and writes single values back out in percent-encoded
 * form. Parsing splits the raw bytes at "&" and "=" first and decodes each half afterwards, so an
 * encoded separator stays part of its field. The first problem ends parsing with an error and no
 * form.
 */
#include "rules/form.h"

#include "rules/utf8.h"

namespace petek::server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Empty when an escape is cut short or has a non-hexadecimal digit; for example "%C3" gives 12 *
// 16 + 3 = 195, one byte of what may be a longer UTF-8 character.
std::optional<std::string> decodePart(std::string_view part) {
    std::string out;
    out.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the part: "%41" passes with 2 < 3, "%4" stops here
            // before reading past the end.
            if (i + 2 >= part.size()) return std::nullopt;
            const int hi = hexValue(part[i + 1]);
            const int lo = hexValue(part[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

ParsedForm Form::parse(std::string_view body) {
    Form form;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing "&" yields one more, empty pair and is refused as
    // EmptyName. After the last pair, start is size + 1 and the loop ends.
    while (start <= body.size() && !body.empty()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        const std::string_view rawName = pair.substr(0, eq);
        // A field without "=" is accepted with an empty value; only the first "=" separates, later
        // ones belong to the value.
        const std::string_view rawValue =
            eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        if (rawName.empty()) return {std::nullopt, Error::EmptyName};
        auto name = decodePart(rawName);
        auto value = decodePart(rawValue);
        if (!name || !value) return {std::nullopt, Error::BadEscape};
        if (!validUtf8(*name) || !validUtf8(*value)) return {std::nullopt, Error::NotUtf8};
        // Compares decoded names, so "a=1&%61=2" is a duplicate.
        if (form.find(*name)) return {std::nullopt, Error::DuplicateField};
        if (form.fields_.size() == kMaxFields) return {std::nullopt, Error::TooManyFields};
        form.fields_.emplace_back(std::move(*name), std::move(*value));
        start = end + 1;
    }
    return {std::move(form), Error::None};
}

// The pointer refers into the form's own storage and must not outlive it.
const std::string* Form::find(std::string_view name) const {
    for (const auto& [n, v] : fields_)
        if (n == name) return &v;
    return nullptr;
}

const char* describe(Form::Error error) {
    switch (error) {
    case Form::Error::None:
        return "no error";
    case Form::Error::BadEscape:
        return "a percent escape without two hexadecimal digits";
    case Form::Error::NotUtf8:
        return "a field that is not UTF-8";
    case Form::Error::DuplicateField:
        return "a field given twice";
    case Form::Error::EmptyName:
        return "a field without a name";
    case Form::Error::TooManyFields:
        return "too many fields";
    }
    return "unknown error";
}

std::string formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside kHex. A
        // space becomes "%20", which decodePart reads as well as "+".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace petek::server
