// Waiting for what other threads and processes do (a stand-in's reply, an outside program's
// file): the test takes a step (a frame, a pump of the game-thread queue) and a short pause until
// a condition holds.
#pragma once

#include <chrono>
#include <functional>

/** Runs Step, then pauses for Pause, until Done holds; false once Limit of real time has passed
 *  (the limit guards against a hang and checks no speed). */
bool StepUntil(const std::function<bool()>& Done, const std::function<void()>& Step, std::chrono::milliseconds Pause,
               std::chrono::milliseconds Limit);
