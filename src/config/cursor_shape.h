// The local cursor's shape, as the PC's video BIOS set it: shown, hidden,
// underline, half block or full block. The console model keeps the shape (tests
// read it back) and a drawn console sends it to the terminal as its cursor-style
// and cursor-visibility sequences; a half block is drawn as the terminal's block.
#pragma once

inline constexpr int kCursorShown = 0, kCursorHidden = 1, kCursorUnderline = 2,
                     kCursorHalfBlock = 3, kCursorBlock = 4;

// 0 shows the cursor keeping its form, 1 hides it, 2 to 4 set the form and show it.
void SetCursorShape(int shape);
