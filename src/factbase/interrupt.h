// Ctrl-C as the lower layers see it: the flag that the signal handler sets, and the exception
// that unwinds a command once a long operation notices it.
#pragma once
#include <csignal>

// The process-wide variables: the signal handlers may touch nothing else.
// Bit 0: a command is running that may be interrupted (set and cleared by the interpreter).
// Bit 1: Ctrl-C was pressed (set by the handler, cleared by whoever consumes it).
extern volatile std::sig_atomic_t interruptState;
constexpr std::sig_atomic_t interruptArmed = 1;
constexpr std::sig_atomic_t interruptPressed = 2;
// The signal that asked the whole run to stop (SIGTERM, SIGHUP, or SIGINT where no terminal
// session takes Ctrl-C for one command); 0 while none did.
extern volatile std::sig_atomic_t stopSignal;

// Thrown where a running command notices Ctrl-C; caught where the command started.
struct Interrupted {};

[[noreturn]] void throwInterrupted();
// Cheap enough for every appended tuple and every pass of a long loop.
inline void checkInterrupt() {
    if (interruptState == (interruptArmed | interruptPressed)) [[unlikely]]
        throwInterrupted();
}
