#pragma once
// The pictures compiled into the program: ":/assets/emblem.bmp" (the welcome
// screen's medallion) and ":/assets/exit_glyph.bmp" (the exit button's door).

// Registers them; start-up calls this once before the window is built.
void InitAssets();
