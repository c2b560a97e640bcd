#pragma once
class TApplication;

// The program's start-up on an initialised platform: creates the main window
// and runs the event loop until it has closed. Answers the exit code; a
// window that could not open its database never runs (exit code 1).
int RunStockApp(TApplication& app);
