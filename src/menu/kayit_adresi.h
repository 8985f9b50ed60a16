// Where the online game record is kept: the endpoint the settings post to. A per-build setting
// that the programs may override (--record-url); the application provides it to the engine.
#pragma once

#include <string>

namespace petek {

struct KayitAdresi {
    std::string url;
};

} // namespace petek
