#pragma once
// "&" in a caption marks the character after it, which is drawn underlined;
// "&&" shows one "&", and a final "&" has nothing to mark and shows nothing.

namespace platform {

// Calls shown(index, marked) for each character of raw that is drawn, with its
// index in raw. Text is any indexable sequence of characters (bytes or UTF-16).
template <class Text, class Shown>
void ForEachShownCharacter(const Text& raw, Shown shown) {
  for (decltype(raw.size()) i = 0; i < raw.size(); ++i) {
    if (raw[i] != u'&') {
      shown(i, false);
      continue;
    }
    if (++i == raw.size()) return;
    shown(i, raw[i] != u'&');
  }
}

}  // namespace platform
