#pragma once
// The file choosers of tests: answer with set paths (or nothing), at once or when released,
// and keep what each call asked for. Writing a saved file stays the real one.
#include "platform/FileDialogs.h"

#include <QCoroSignal>
#include <QObject>

class FakeFileDialogs : public QObject, public FileDialogs {
    Q_OBJECT
public:
    struct Call {
        QString kind;  // "open" or "save"
        QString title;
        QString suggestedName;
        QString filterName;
        QStringList extensions;
        std::optional<StartFolder> from;  // for "open"
    };

    std::optional<QString> openAnswer;  // nothing: the user cancels
    std::optional<QString> saveAnswer;
    bool hold = false;                  // true: a chooser stays open until release()
    QList<Call> calls;

    FakeFileDialogs() { FileDialogs::setInstance(this); }
    ~FakeFileDialogs() override
    {
        if (FileDialogs::instance() == this)
            FileDialogs::setInstance(nullptr);
    }

    QCoro::Task<std::optional<QString>> openFile(QQmlEngine*, QString title, QString filterName,
                                                 QStringList extensions, StartFolder from) override
    {
        record(QStringLiteral("open"), title, QString(), filterName, extensions, from);
        co_await held();
        std::optional<QString> answer = openAnswer;  // a copy: the answer stays for the next call
        co_return answer;
    }

    QCoro::Task<std::optional<QString>> saveFileName(QQmlEngine*, QString title, QString suggestedName,
                                                     QString filterName, QStringList extensions) override
    {
        record(QStringLiteral("save"), title, suggestedName, filterName, extensions, std::nullopt);
        co_await held();
        std::optional<QString> answer = saveAnswer;
        co_return answer;
    }

    void release() { emit released(); }

signals:
    void released();

private:
    void record(const QString& kind, const QString& title, const QString& suggestedName, const QString& filterName,
                const QStringList& extensions, std::optional<StartFolder> from)
    {
        calls.append(Call{kind, title, suggestedName, filterName, extensions, from});
    }

    QCoro::Task<> held()
    {
        if (hold)
            co_await qCoro(this, &FakeFileDialogs::released);
    }
};
