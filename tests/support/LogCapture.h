/*
 * Routes Qt's messages through its own handler for the object's lifetime and collects them in a
 * static list, which stays readable after destruction until the next capture clears it.
 */
#pragma once
// Every message of the process while it lives, debug lines included, as "<category>: <text>".
#include <QLoggingCategory>
#include <QStringList>

class LogCapture {
public:
    LogCapture()
    {
        s_lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            s_lines.append(QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + message);
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList lines() { return s_lines; }

private:
    // Static because the message handler is a plain function pointer, so its lambda can capture
    // nothing.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
