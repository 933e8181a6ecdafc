/*
 * Gives QML the current background and the choices as two read-only properties, while changes go
 * through the two tasks. C++ creates the object, since QML may not.
 */
#pragma once
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class PreferenceStore;

// The background image of every page, chosen by the user and kept in the preference store.
class ThemeService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the application")
    Q_PROPERTY(QString selectedBackground READ selectedBackground NOTIFY changed)
    Q_PROPERTY(QStringList availableBackgrounds READ availableBackgrounds NOTIFY changed)
public:
    static constexpr const char* kPreferenceKey = "selected_background";
    static constexpr const char* kDefaultImage = "assets/background_desktop.jpg";
    // Matched as a prefix of the manifest's keys; the closing slash keeps out folders whose names
    // merely begin alike.
    static constexpr const char* kOptionsFolder = "assets/desktop backgrounds options/";

    using ManifestLoader = std::function<QByteArray()>;
    // Starts loading the stored choice at once.
    explicit ThemeService(PreferenceStore* prefs, ManifestLoader manifest = {}, QObject* parent = nullptr);

    QString selectedBackground() const;
    QStringList availableBackgrounds() const { return m_available; }

    QCoro::Task<> setBackground(QString path);
    QCoro::Task<> clearBackground();
signals:
    // Notifies both properties, so bindings on either are read again.
    void changed();

private:
    QCoro::Task<> _loadBackground();
    void _refreshAvailableBackgrounds();

    // Not owned, and used without a null test from the constructor on.
    PreferenceStore* _prefs;
    ManifestLoader m_manifest;
    // May be empty or an unselected path; read it through selectedBackground().
    QString m_selection;
    QStringList m_available;
};
