// An application/x-www-form-urlencoded body taken apart into named text fields.
// No networking here: the rules see only the bytes of a body, so tests and fuzzers reach them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace petek::server {

struct ParsedForm;

class Form {
public:
    enum class Error {
        None,
        BadEscape,      // a "%" not followed by two hexadecimal digits
        NotUtf8,        // a decoded name or value that is not well-formed UTF-8
        DuplicateField, // the same name twice: which one counts would be a guess
        EmptyName,      // "=value" or a lone "&"
        TooManyFields,
    };

    // A body holds at most this many fields; the game sends twelve.
    static constexpr std::size_t kMaxFields = 32;

    // "+" is a space and "%XY" a byte; every decoded name and value must be UTF-8. The empty
    // body is an empty form.
    static ParsedForm parse(std::string_view body);

    // The value of a field, or nullptr when the form has none of that name.
    const std::string* find(std::string_view name) const;
    std::size_t size() const { return fields_.size(); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

struct ParsedForm {
    std::optional<Form> form;
    Form::Error error = Form::Error::None;
};

const char* describe(Form::Error error);

// Percent-encodes text for a form value (letters, digits and "-._~" stay as they are).
// Tests and the load generator build their bodies with it.
std::string formEncode(std::string_view text);

} // namespace petek::server
