#include "puzzle/input/iz_cizgisi.h"

#include "puzzle/input/olusan_kelime_list.h"

#include <cmath>

namespace petek {

void IzCizgisi::start() {
    GameObject* gm = engine().find("GameManager");
    liste_ = gm ? gm->getComponent<OlusanKelimeList>() : nullptr;
}

GameObject& IzCizgisi::parca(std::size_t i, bool eklem) {
    auto& havuz = eklem ? eklemler_ : cizgiler_;
    while (havuz.size() <= i) {
        GameObject& o = engine().createObject(std::string(eklem ? "izEklem" : "izCizgi") +
                                                  std::to_string(havuz.size()),
                                              &gameObject());
        auto& img = o.addComponent<Image>();
        img.color = renk;
        img.shape = eklem ? ImageShape::Circle : ImageShape::Rect;
        img.raycastTarget = false;
        havuz.emplace_back(&o);
    }
    return *havuz[i];
}

void IzCizgisi::update() {
    std::vector<Vec2> noktalar;
    OlusanKelimeList* l = liste_.get();
    // Only while a press is in progress: after the release the cells tell the outcome.
    if (l && l->ilk_basma) {
        const Vec3 kok = gameObject().worldPosition();
        for (auto& ref : l->secilenler)
            if (GameObject* h = ref.get()) {
                Vec3 p = h->worldPosition();
                noktalar.push_back({p.x - kok.x, p.y - kok.y});
            }
    }
    if (noktalar.size() == son_.size() &&
        std::equal(noktalar.begin(), noktalar.end(), son_.begin(),
                   [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }))
        return;
    son_ = noktalar;
    const std::size_t kesim = noktalar.size() < 2 ? 0 : noktalar.size() - 1;
    for (std::size_t i = 0; i < std::max(kesim, cizgiler_.size()); ++i) {
        if (i >= kesim) {
            if (GameObject* o = cizgiler_[i].get()) o->setActive(false);
            continue;
        }
        GameObject& c = parca(i, false);
        const Vec2 a = noktalar[i], b = noktalar[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        c.transform.localPosition = {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
        c.transform.size = {std::sqrt(dx * dx + dy * dy), kalinlik};
        c.transform.rotation = static_cast<float>(std::atan2(dy, dx) * 180 / 3.14159265358979);
        c.setActive(true);
    }
    // Round joints where segments meet, and a dot under a single cell.
    const std::size_t eklem = noktalar.size();
    for (std::size_t i = 0; i < std::max(eklem, eklemler_.size()); ++i) {
        if (i >= eklem) {
            if (GameObject* o = eklemler_[i].get()) o->setActive(false);
            continue;
        }
        GameObject& j = parca(i, true);
        j.transform.localPosition = {noktalar[i].x, noktalar[i].y, 0};
        j.transform.size = {kalinlik, kalinlik};
        j.setActive(true);
    }
}

} // namespace petek
