/*
 * Holds the one message shown at a time and a single-shot timer that hides it; a newer message
 * replaces the current one and restarts the full wait.
 */
#include "MessageBar.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

MessageBar::MessageBar()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDurationMs);
    m_timer.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the message 5 % early
    connect(&m_timer, &QTimer::timeout, this, &MessageBar::hide);
}

MessageBar* MessageBar::instance()
{
    static MessageBar* bar = new MessageBar;
    return bar;
}

MessageBar* MessageBar::create(QQmlEngine*, QJSEngine*)
{
    MessageBar* bar = instance();
    // Without this the QML engine could delete the instance that C++ callers share.
    QJSEngine::setObjectOwnership(bar, QJSEngine::CppOwnership);
    return bar;
}

void MessageBar::show(const QString& text, const QColor& color)
{
    m_text = text;
    m_color = color;
    m_visible = true;
    m_timer.start();
    emit changed();
}

void MessageBar::showError(const QString& message)
{
    QString text = message;
    // The prefix is 11 characters long, its trailing space included.
    if (text.startsWith(u"Exception: "_s))
        text = text.mid(11);
    show(u"Erreur: "_s + text, QColor(Qt::red));
}

void MessageBar::hide()
{
    // Hiding twice emits no second change; text and colour stay as they were.
    if (!m_visible)
        return;
    m_visible = false;
    m_timer.stop();
    emit changed();
}
