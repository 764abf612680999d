// SPDX-License-Identifier: MIT
#include "rupina/core/board.hpp"

namespace rupina::core {

namespace {
// Static lifetime lets picture() return a reference to this for an invalid slot.
const PictureRef kNone{};
}

const PictureRef& Board::picture(Slot slot) const {
    if (!slot.valid()) return kNone;
    return slot.array == Slot::Array::koma ? koma_[slot.index] : seikai_[slot.index];
}

// Unlike picture(), this checks nothing: the caller must test slot.valid() first.
PictureRef& Board::at(Slot slot) {
    return slot.array == Slot::Array::koma ? koma_[slot.index] : seikai_[slot.index];
}

bool Board::copyPicture(Slot from, Slot to) {
    if (!from.valid() || !to.valid()) return false;
    at(to) = picture(from);
    return true;
}

bool Board::setPicture(Slot slot, PictureRef picture) {
    if (!slot.valid()) return false;
    at(slot) = std::move(picture);
    return true;
}

bool Board::isEmpty(int cell) const {
    // Otherwise kNone could equal a marker that holds a default picture.
    if (!koma(cell).valid()) return false;
    return picture(koma(cell)) == picture(koma(kEmptyMarker));
}

bool Board::holdsAnswer(int cell) const {
    // Without this, two invalid slots would both read as kNone and count as a match.
    if (cell < 0 || cell >= kCells) return false;
    return picture(koma(cell)) == picture(seikai(cell));
}

}  // namespace rupina::core
