// The frame shared by screens that are not built yet: the game's background, a title, a word
// that the screen is coming, and the ways back to the menu (button and back key).
#pragma once

#include "platform/engine/engine.h"

#include <string>

namespace petek {

// Which screen the frame stands in for: its title comes from the interface texts.
enum class YakindaEkran { IpucuUretimi, BilgiKartlari };

// Returns the screen's canvas, so that the scene can add its own picture to it.
GameObject& yakindaEkrani(Engine& e, const std::string& kanvasAdi, YakindaEkran ekran);

} // namespace petek
