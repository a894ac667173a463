#pragma once

namespace support {

// Handles the events in hand, deferred deletes included (forms freed on close are gone after).
void flushEvents();
// Runs the event loop for a while, so that the queue drains and the idle hook runs.
void runEventLoop(int milliseconds = 20);

} // namespace support
