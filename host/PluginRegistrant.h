#pragma once
#include <QObject>
#include <QStringList>

class QWindow;

// Host-side services, registered in a fixed order as children named after their registrar.
class PluginRegistry : public QObject {
public:
    using QObject::QObject;
    QObject* add(const QString& name);
    QStringList names() const;
};

// The registrar names, in the order they are registered.
const QStringList& PluginRegistrationOrder();

// The window services carry the window they act on.
void RegisterPlugins(PluginRegistry& registry, QWindow* window);
