// One pickup-height row: the height steps of a block's three pickup slots (0 = no pickup in that slot).
#pragma once

struct FishPattern {
    int height1 = 0;  // slot 0, the block's rear third
    int height2 = 0;  // slot 1, the block's middle
    int height3 = 0;  // slot 2, the block's front third

    bool operator==(const FishPattern&) const = default;
};
