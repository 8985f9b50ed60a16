// The market: the four bundles of items a product button grants, as data the market panels
// show, and the behaviour their buttons call.
#pragma once

#include "items/envanter.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

#include <array>
#include <utility>
#include <vector>

namespace petek {

// What one product gives, by counter; 0 where the bundle has nothing of that item.
struct UrunPaketi {
    int ipucu;
    int diploma;
    int beyin;
    int anlam;
};

// Products 1 to 4, in product order (entry 0 is product 1).
inline constexpr std::array<UrunPaketi, 4> marketPaketleri{{
    {10, 20, 20, 0},
    {25, 50, 50, 0},
    {50, 0, 50, 20},
    {100, 0, 0, 50},
}};

// The bundle of a product number, or null for a number that names no product.
const UrunPaketi* marketPaketi(int urun_id);

// Which of the market's texts a label shows.
enum class MarketYazisi { Baslik, Al, Ipucu, Diploma, Beyin, Anlam };

// Sits on a market panel.
class Market : public Cloneable<Market, Behaviour> {
public:
    // Bound to the product buttons, each passing its product number. Every item of the bundle
    // is its own read-add-write on the store, hints first; other numbers write nothing.
    void marketUrunleri(int urun_id);

    // The panel's labels, set in the scene. They are written in the saved language whenever
    // the panel shows, as the menu may have changed its language since the scene was built.
    std::vector<std::pair<Ref<Text>, MarketYazisi>> yazilar;
    void onEnable() override;
};

} // namespace petek
