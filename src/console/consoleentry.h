#pragma once

// The console's start: the main window, then the data module and its connection, then the
// message loop. A failed connection ends the program after its message (exit code 1) without a
// message loop.
int RunConsole();
