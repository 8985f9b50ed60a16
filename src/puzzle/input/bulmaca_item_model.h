// Word input on the board: the cell component, the cell pointer handlers, the word being
// dragged with its check, the rewards of a found word and the flying items.
#pragma once

#include "platform/engine/engine.h"

#include <vector>

namespace petek {

// The grid cell a letter cell stands on and its neighbours, filled when the cell is placed.
class BulmacaItemModel : public Cloneable<BulmacaItemModel, Behaviour> {
public:
    BulmacaItemModel() = default;
    BulmacaItemModel(int numaram, char16_t uzerimdekiHarf, std::vector<int> komsuNumaralar)
        : numaram(numaram), uzerimdekiHarf(uzerimdekiHarf),
          komsuNumaralar(std::move(komsuNumaralar)) {}

    int numaram = 0;
    char16_t uzerimdekiHarf = 0;
    std::vector<int> komsuNumaralar;
};

} // namespace petek
