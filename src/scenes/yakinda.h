// The frame shared by screens that are not built yet: the game's background, a title, a word
// that the screen is coming, and the ways back to the menu (button and back key).
#pragma once

#include "platform/engine/engine.h"

#include <string>

namespace petek {

// Returns the screen's canvas, so that the scene can add its own picture to it.
GameObject& yakindaEkrani(Engine& e, const std::string& kanvasAdi, const std::string& baslik);

} // namespace petek
