#pragma once
#include "LocalAsync.h"
#include "LocalAuth.h"
#include "LocalStore.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPointer>
#include <memory>
#include <type_traits>
#include <utility>

namespace LocalOperationDetail {
template <typename T> struct Result {
    using type = T;
    static constexpr bool isTask = false;
};
template <typename T> struct Result<QCoro::Task<T>> {
    using type = T;
    static constexpr bool isTask = true;
};
} // namespace LocalOperationDetail

// One operation of the local cloud, as every interface runs them: it takes the store and the
// signed-in user at its call, its body runs one event-loop turn later (LocalAsync::nextTurn),
// and a failure of the store leaves it as the interface's `Error`. An operation owned by an
// object (ownedBy) also ends with that interface's "closed" error when the owner is gone
// after the turn or after a suspension of the body (live).
template <typename Error>
class LocalOperation {
public:
    using FromStore = Error (*)(const StoreError&);
    using Closed = Error (*)();

    // Runs as the user signed in to `caller` now (nobody when there is no caller).
    LocalOperation(std::shared_ptr<LocalStore> store, const LocalAuth* caller, FromStore fromStore)
        : m_store(std::move(store)), m_uid(caller ? caller->uid() : QString()), m_fromStore(fromStore)
    {
    }

    LocalOperation ownedBy(QObject* owner, Closed closed) const
    {
        LocalOperation operation = *this;
        operation.m_owner = owner;
        operation.m_closed = closed;
        return operation;
    }

    LocalStore& store() const { return *m_store; }
    // The user signed in at the call; empty for nobody.
    const QString& uid() const { return m_uid; }

    // Throws the closed error when the owner is gone.
    void check() const
    {
        if (m_closed && !m_owner)
            throw m_closed();
    }

    // Waits for `future`, then checks the owner.
    template <typename T> QCoro::Task<T> live(QFuture<T> future) const { return awaitLive(*this, std::move(future)); }

    // The task of `body(operation)`, a plain function or a coroutine, run after the turn.
    template <typename Body> auto run(Body body) const { return runBody(*this, std::move(body)); }

private:
    template <typename Body>
    using ResultOf = LocalOperationDetail::Result<std::invoke_result_t<Body&, LocalOperation>>;

    template <typename T> static QCoro::Task<T> awaitLive(LocalOperation operation, QFuture<T> future)
    {
        T value = co_await future;
        operation.check();
        co_return value;
    }

    // `body` lives in this frame until its own coroutine, which refers to its captures, is done.
    template <typename Body> static QCoro::Task<typename ResultOf<Body>::type> runBody(LocalOperation operation, Body body)
    {
        co_await LocalAsync::nextTurn();
        operation.check();
        try {
            if constexpr (ResultOf<Body>::isTask)
                co_return co_await body(operation);
            else
                co_return body(operation);
        } catch (const StoreError& e) {
            throw operation.m_fromStore(e);
        }
    }

    std::shared_ptr<LocalStore> m_store;
    QString m_uid;
    FromStore m_fromStore;
    QPointer<QObject> m_owner;
    Closed m_closed = nullptr;
};
