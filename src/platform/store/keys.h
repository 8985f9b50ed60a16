// Typed handles for saved keys: each names a key together with the one kind it is used with.
// Game code passes these to the stores so that no call site spells a key name or picks a kind.
#pragma once

namespace petek {

enum class KeyKind { Int, String, Secret };

// An integer key of the preference store.
struct IntKey {
    const char* name;
};

// A string key of the preference store.
struct StringKey {
    const char* name;
};

// A value kept in the protected credential store, not in the preference store; the stores offer
// no preference-store access for it, so it cannot be written there by mistake.
struct SecretKey {
    const char* name;
};

// One row of a key listing, for tools and tests that walk every saved key.
struct KeyInfo {
    const char* name;
    KeyKind kind;
};

constexpr KeyInfo keyInfo(IntKey k) {
    return {k.name, KeyKind::Int};
}
constexpr KeyInfo keyInfo(StringKey k) {
    return {k.name, KeyKind::String};
}
constexpr KeyInfo keyInfo(SecretKey k) {
    return {k.name, KeyKind::Secret};
}

} // namespace petek
