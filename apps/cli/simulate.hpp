#pragma once

// `leafnook simulate ...`: the economy simulator's command line. Returns the exit status.
int SimulateCommand(int argc, char** argv);
