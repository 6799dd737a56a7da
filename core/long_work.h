// Work that a window waits for, such as a solver run, in a form every front end can run.
#pragma once

#include <atomic>
#include <functional>

namespace tessary {

// The work itself: it runs away from the window's thread where the front end has threads, and
// should end soon once `cancel` is set. It touches nothing the window uses while it runs.
using LongWork = std::function<void(const std::atomic<bool>& cancel)>;
// Called on the window's thread when the work is over: false when the player cancelled it,
// and then nothing it found is to be used.
using LongWorkDone = std::function<void(bool completed)>;

// For a front end without threads, and for tests: the work at once, on the caller's thread.
inline void RunLongWorkHere(const LongWork& work, const LongWorkDone& done) {
    const std::atomic<bool> never{false};
    work(never);
    done(true);
}

}  // namespace tessary
