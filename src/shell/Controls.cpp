/*
 * Each Poll merges the keys of kKeyTable, the pads' held bits and the front queued touch into the
 * five input bits. IgnoreHeld records what is held now so that it stays off until released; a
 * touch stays on until TakeTouch removes it.
 */
#include "shell/Controls.h"

#include "shell/Gamepads.h"

namespace krel {

Controls::Controls(Snapshot snapshot, const Gamepads* pads)
    : snapshot_(std::move(snapshot)), pads_(pads) {}

void Controls::Poll() {
  std::uint8_t on = 0;
  const std::uint8_t* keys = snapshot_();
  if (keys) {
    for (std::size_t row = 0; row < kKeyTable.size(); ++row) {
      for (SDL_Scancode sc : kKeyTable[row]) {
        // A key stops being ignored at the first poll that sees it up.
        if (!keys[sc]) ignored_[sc] = false;
        if (keys[sc] && !ignored_[sc]) on |= static_cast<std::uint8_t>(1u << row);
      }
    }
    // An input of the pads counts again once no pad holds it.
    const std::uint8_t pad = PadStates();
    padIgnored_ &= pad;
    on |= pad & ~padIgnored_;
  }
  // Touches count even while the snapshot gives no keys.
  if (!touches_.empty()) on |= touches_.front();
  states_ = on;
}

void Controls::QueueTouch(std::uint8_t bits) {
  if (touches_.size() < kMaxTouches) touches_.push_back(bits);
}

void Controls::TakeTouch() {
  if (!touches_.empty()) touches_.pop_front();
}

void Controls::IgnoreHeld() {
  const std::uint8_t* keys = snapshot_();
  for (const KeyRow& row : kKeyTable)
    for (SDL_Scancode sc : row) ignored_[sc] = keys && keys[sc];
  padIgnored_ = keys ? PadStates() : 0;
  DropTouches();
}

std::uint8_t Controls::PadStates() const {
  return pads_ ? pads_->Held() : 0;
}

}  // namespace krel
