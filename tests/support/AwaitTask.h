#pragma once
// Runs a task to its end in a nested event loop and returns its result or rethrows its
// failure (QCoro::waitFor hangs when the task throws).
#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <optional>
#include <stdexcept>

namespace detail {
template <typename T, typename Out> QCoro::Task<> driveTask(QCoro::Task<T> task, Out* out, QEventLoop* loop)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out->value = co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
    loop->quit();
}
} // namespace detail

template <typename T> T awaitTask(QCoro::Task<T> task, int timeoutMs = 60000)
{
    struct Out {
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
        std::exception_ptr error;
        bool done = false;
    } out;
    QEventLoop loop;
    detail::driveTask<T, Out>(std::move(task), &out, &loop);
    if (!out.done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!out.done)
        throw std::runtime_error("the task did not end in time");
    if (out.error)
        std::rethrow_exception(out.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*out.value);
}
