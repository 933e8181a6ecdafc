#pragma once
#include <QColor>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The transient message at the bottom of the window (4 s). Errors are red and read
// "Erreur: " followed by the message.
class MessageBar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
public:
    static constexpr int kDurationMs = 4000;
    static MessageBar* instance();
    static MessageBar* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void show(const QString& text, const QColor& color = QColor(0x32, 0x32, 0x32));
    // The message of an application error, without its "Exception: " prefix.
    Q_INVOKABLE void showError(const QString& message);
    Q_INVOKABLE void hide();

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    bool isVisible() const { return m_visible; }

signals:
    void changed();

private:
    MessageBar();
    QString m_text;
    QColor m_color;
    bool m_visible = false;
    QTimer m_timer;
};
