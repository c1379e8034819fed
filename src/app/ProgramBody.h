// The program body, run by the executable's main (travune_main.cpp) and by
// the tests that run the whole program in a process of its own: the lock,
// the application, the forms in their order and the message loop, and the
// client mode that sends one message to a running program.
#pragma once

// "travune --send pause|resume|identify|open FILE": one message to the
// running program; its answer is printed. Exit code 0 when it answered OK,
// 1 when none answered or it refused, 2 on a usage error.
int SendMode(int argc, char *argv[]);

// The program from its lock to its windows gone (the application object
// included); its exit code. The process then ends through
// PrintService::EndProcess.
int RunProgram(int argc, char *argv[]);
