#pragma once

#include "app/CommandLine.h"

// Runs the game as the command line asks; returns the process exit code.
int RunGame(const CommandLine& options);
