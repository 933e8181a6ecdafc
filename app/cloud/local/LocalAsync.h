#pragma once
#include <QCoroTask>
#include <QCoroTimer>
#include <chrono>

namespace LocalAsync {

// One turn of the event loop before an operation runs, as a round trip to a cloud would take:
// no operation completes inside the call that starts it. After it, the caller's objects may
// be gone: an operation works on what it copied before.
inline QCoro::Task<> nextTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace LocalAsync
