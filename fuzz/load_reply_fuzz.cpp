// Any bytes as the record server's load reply: the reader must never crash, and a reply it
// accepts must hold only what the game may save (counters not below zero, a chapter of the
// normal mode, an opened-card list the card reader takes).
#include "menu/kayit_cevabi.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace petek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view govde(reinterpret_cast<const char*>(data), size);
    (void)alanlaraBol(govde);
    std::string neden;
    const auto kayit = yuklemeCevabiniOku(govde, neden);
    if (!kayit) {
        if (neden.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (kayit->ipucu < 0 || kayit->diploma < 0 || kayit->beyin < 0 || kayit->anlam < 0)
        std::abort();
    if (kayit->normalBolum < 0 || kayit->normalBolum > 11) std::abort();
    if (kayit->tersineBulmaca < 0 || kayit->engBulmaca < 0) std::abort();
    if (!kartListesiGecerli(kayit->acikKartlar)) std::abort();
    (void)kartListesiGecerli(govde);
    return 0;
}
