#pragma once
// The screen of the exam session, where nothing but the test's window runs.

// A plain ground in the window's colour, no screen saver, no blanking, and an
// arrow pointer instead of the bare display's cross, kept until the program
// that this process becomes has ended.
void PrepareScreen();
