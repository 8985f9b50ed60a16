// Shared by every game room: the build indices of the four scenes, so that a controller can
// load another scene without knowing how the scenes are built.
#pragma once

namespace petek::sahne {

inline constexpr int menu = 0;
inline constexpr int bulmaca = 1;
inline constexpr int ipucuUretimi = 2;
inline constexpr int bilgiKartlari = 3;

} // namespace petek::sahne
