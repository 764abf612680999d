// SPDX-License-Identifier: MIT
#pragma once

#include <array>

#include "rupina/core/picture.hpp"

namespace rupina::core {

inline constexpr int kCells = 16;        // koma(0) … koma(15): the board itself
inline constexpr int kEmptyMarker = 16;  // koma(16): never holds a picture
inline constexpr int kFinalPiece = 17;   // koma(17): the piece that completes cell 15
inline constexpr int kKomaSlots = 18;
inline constexpr int kFinishedPicture = 16;  // seikai(16): shown only after a win
inline constexpr int kSeikaiSlots = 17;

// Names one image slot: an element of the `koma` or the `seikai` array.
struct Slot {
    enum class Array { koma, seikai };
    Array array;
    int index;

    constexpr bool valid() const {
        return index >= 0 && index < (array == Array::koma ? kKomaSlots : kSeikaiSlots);
    }
    friend constexpr bool operator==(const Slot&, const Slot&) = default;
};

constexpr Slot koma(int index) {
    return {Slot::Array::koma, index};
}
constexpr Slot seikai(int index) {
    return {Slot::Array::seikai, index};
}

// The whole state of the puzzle: which picture each slot shows. There is no
// separate array of tile numbers; a tile is known by its picture, and the
// empty cell is the one that shows the same as koma(16), which is nothing.
class Board {
public:
    // The slot's picture; none for a slot that does not exist.
    const PictureRef& picture(Slot slot) const;

    // Gives `to` the reference held by `from` (the reference, not the pixels).
    // Returns false and changes nothing when either slot does not exist.
    bool copyPicture(Slot from, Slot to);

    // Puts a freshly loaded picture into a slot when the window is built.
    bool setPicture(Slot slot, PictureRef picture);

    // True when the cell shows what the empty marker koma(16) shows.
    bool isEmpty(int cell) const;

    // True when koma(cell) shows the very picture of seikai(cell).
    bool holdsAnswer(int cell) const;

private:
    PictureRef& at(Slot slot);

    std::array<PictureRef, kKomaSlots> koma_{};
    std::array<PictureRef, kSeikaiSlots> seikai_{};
};

}  // namespace rupina::core
