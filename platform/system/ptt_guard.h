#pragma once
// What keys a transmitter at this moment, by file descriptor: the serial lines raised for PTT and
// the command that releases a radio keyed by a command. Kept so that the transmitter can be
// released directly when the normal way cannot run: a shut-down that has not finished soon
// after a termination signal, a signal that ends the process at once, or the process ending
// through exit() with something still keyed; and, where the program has started the guard
// process below, even when it is killed outright.
//
// Every owner of such a descriptor says what it keyed and calls forget() before it closes the
// descriptor. One table serves the whole process: a component loaded as a plug-in uses its
// host's (the host publishes it before loading any component).
#include <QByteArray>
#include <QString>

namespace pttguard {

// How long a direct release waits for a release command to leave the port.
constexpr int kDrainMs = 300;

// The RTS and DTR bits (TIOCM_RTS, TIOCM_DTR) that key a transmitter on fd now; 0 for none.
void setLines(int fd, int bits);
// The command that releases the radio keyed by a command on fd; empty when none is keyed.
void setReleaseCommand(int fd, const QByteArray& command);
// Nothing on fd is kept any more (call before closing it).
void forget(int fd);
// Something is keyed.
bool keyed();

// Drops every line kept and writes every release command kept, waiting up to drainMs for the
// commands to leave the port; then nothing is kept. Safe from any thread.
void releaseAll(int drainMs = kDrainMs);

// The same from a signal handler (a crash): does nothing when the table is being changed at
// that moment, since waiting could never end.
void releaseAllFromSignalHandler(int drainMs = kDrainMs);

// For the host: makes this module's table the one that plug-ins loaded from now on use.
void publish();

// ---- the guard process ----
// A process of the program's own, forked from it, to which each descriptor that keys a
// transmitter is handed (a copy of it, over a local socket) with its release the moment it is
// kept here, and taken back the moment it is forgotten. When its link to the program closes
// with something still handed over, the program has ended without releasing it (SIGKILL, the
// out-of-memory killer): the guard then drops the lines and writes and drains the release
// commands (at most kDrainMs), and ends. After a clean end nothing is handed over and it ends at
// once. It never keys anything, holds a port only while it keys a transmitter, and takes no
// signal from the terminal (it is in a session of its own).

// Starts the guard; best called first thing, before other threads run. False, with the reason
// in `error`, when it could not be started.
bool startGuard(QString* error = nullptr);
// The guard's process id while one was started and not stopped, else 0.
int guardPid();
// Closes the link as the program's end does and waits up to `ms` for the guard to end; true
// when it did.
bool stopGuard(int ms);

} // namespace pttguard
