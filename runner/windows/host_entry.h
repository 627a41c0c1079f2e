#pragma once

#include "engine.h"

#include <string>
#include <vector>

// The Win32 host program: console, COM, the command line, the engine window and the message loop.

// The process's arguments without the program path, as UTF-8; one that cannot be converted is "".
std::vector<std::string> commandLineArguments();

// Joins the console of the parent process; under a debugger with no such console, opens one and
// points the standard streams at it.
void attachConsole(EngineEmbedding &embedding);

// Opens the main window with the engine's view and runs the message loop until it closes.
// Yields the exit code: that of the quit message (0 once the window was closed), 1 when the window
// could not be created.
int runEngineWindow(EngineEmbedding &embedding, ProjectDescription project);

// The whole program, from the console to the exit code.
int runHostProgram(EngineEmbedding &embedding);
