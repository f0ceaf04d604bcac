// What Warpdeck's programs leave behind. Warpdeck is the subreaper of what it starts, so a
// process they leave is its child or stands below one of its children, whatever group or
// session it went to; the processes below Warpdeck are read from /proc. Async-signal-safe
// throughout (one table of fixed size, no allocation), for the handlers of the ending
// signals as much as for the end of a game.
#pragma once

#include <sys/types.h>

namespace platform {

// At start: no signal blocked and SIGCHLD's default action, whatever the parent left
// (a mask set before its exec would keep a game's end from being seen), and Warpdeck the
// subreaper of everything it starts.
void PrepareToRunPrograms();

// True while a process below Warpdeck is alive (a process that has ended and waits to be
// reaped is not).
bool LeftoversAlive();

// Gives `sig` to every living process below Warpdeck but `program` and those in `group`
// (0 for none), which the caller signals itself, and SIGCONT after it, so that a stopped
// one sees it.
void SignalLeftovers(int sig, pid_t program, pid_t group);

// Reaps the children of Warpdeck that have ended, but never `keep`, whose status is still
// to be read (0 for none).
void ReapEndedChildren(pid_t keep);

}  // namespace platform
