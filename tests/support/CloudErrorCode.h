#pragma once
// The code of the first listed cloud error that `action` throws, "ok" when it throws none;
// any other failure goes on to the test.
#include <QString>
#include <functional>

template <typename Error, typename... More> QString errorCode(const std::function<void()>& action)
{
    try {
        if constexpr (sizeof...(More) == 0)
            action();
        else
            return errorCode<More...>(action);
    } catch (const Error& e) {
        return e.code();
    }
    return QStringLiteral("ok");
}
