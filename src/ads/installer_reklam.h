// Interstitial ads of the puzzle scene: keeps at most one loaded ad, shows it when asked and
// loads the next one once the shown ad is closed or fails to open.
#pragma once

#include "platform/ads/ads_platform.h"
#include "platform/engine/engine.h"

#include <memory>

namespace petek {

class InstallerReklam : public Behaviour {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<InstallerReklam>();
    }
    void start() override;
    void onDestroy() override;

    void gecisReklamiGoster();
    void ShowAd();
    void LoadInterstitialAd();
    bool reklamHazir() const { return interstitialAd != nullptr; }

private:
    void RegisterReloadHandler(const std::shared_ptr<InterstitialAd>& ad);
    std::shared_ptr<InterstitialAd> interstitialAd;
    // Platform callbacks may come after the scene has gone; they check this token first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace petek
