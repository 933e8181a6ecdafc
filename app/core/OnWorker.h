#pragma once
#include <QCoroSignal>
#include <QCoroTask>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Runs `work` on the global thread pool and hands its result, or what it threw, back to the
// awaiting coroutine on its own thread. The result always comes through the event loop, even when
// the work is done before the caller waits for it.
template <typename Work> auto onWorker(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    QFutureWatcher<Outcome> watcher;
    watcher.setFuture(QtConcurrent::run([work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }));
    co_await qCoro(&watcher, &QFutureWatcherBase::finished);
    Outcome outcome = watcher.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}
