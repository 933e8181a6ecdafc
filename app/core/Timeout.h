#pragma once
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

// A time limit that expired. The guarded operation goes on; only the waiting stops.
class TimeoutError : public std::runtime_error {
public:
    TimeoutError() : std::runtime_error("TimeoutException after the time limit") {}
};

// Emits done() when an awaited operation ends or its time is up.
class Completion : public QObject {
    Q_OBJECT
signals:
    void done();
};

namespace detail {

template <typename T> struct Race {
    Completion completion;
    bool finished = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <> struct Race<void> {
    Completion completion;
    bool finished = false;
    std::exception_ptr error;
};

template <typename T> QCoro::Task<> runRace(QCoro::Task<T> task, std::shared_ptr<Race<T>> race)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            race->value = co_await std::move(task);
    } catch (...) {
        race->error = std::current_exception();
    }
    race->finished = true;
    emit race->completion.done();
}

} // namespace detail

// Awaits `task` for at most `limit`; throws TimeoutError when the limit expires first.
template <typename T> QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<detail::Race<T>>();
    detail::runRace<T>(std::move(task), race);
    if (!race->finished) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &race->completion, &Completion::done);
        timer.start(limit);
        co_await qCoro(&race->completion, &Completion::done);
    }
    if (!race->finished)
        throw TimeoutError();
    if (race->error)
        std::rethrow_exception(race->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*race->value);
}
