#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The player's list of videos and the one shown: its place in the list, its address and the
// titles derived from them.
class PlayerPlaylist : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player's screen state makes its playlist.")

    Q_PROPERTY(int position READ position NOTIFY changed)
    Q_PROPERTY(QString currentAddress READ currentAddress NOTIFY changed)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(bool hasPrev READ hasPrev NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed)

public:
    using QObject::QObject;

    QStringList urls() const { return m_urls; }
    void setUrls(const QStringList& urls);
    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList& titles);
    // The title of a video shown from outside the list.
    QString title() const { return m_title; }
    void setTitle(const QString& title);

    bool isEmpty() const { return m_urls.isEmpty(); }
    // The place in the list that `position` comes to, counted round the list (0 when empty).
    int wrapped(int position) const;

    int position() const { return m_position; }
    QString currentAddress() const { return m_currentAddress; }
    QString currentTitle() const;
    QString headerTitle() const;
    bool hasPrev() const { return !m_urls.isEmpty(); }
    bool hasNext() const { return !m_urls.isEmpty(); }
    // The title of the video after the current one, for the countdown.
    QString nextLabel() const;

    // The video shown: its place in the list and its address.
    void setCurrent(int position, const QString& address);

signals:
    void changed();

private:
    QStringList m_urls;
    QStringList m_titles;
    QString m_title;
    int m_position = 0;
    QString m_currentAddress;
};
