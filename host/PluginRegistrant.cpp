/*
 * Builds the host-side service objects from the shared name table. RegisterPlugins walks the names
 * in table order, has the registry create a child object for each, and attaches the window to the
 * three window services. The registry owns the objects through Qt's parent link, so they go when
 * it goes.
 */
#include "PluginRegistrant.h"

#include "PluginNames.h"

#include <QVariant>
#include <QWindow>

using namespace Qt::StringLiterals;

QObject* PluginRegistry::add(const QString& name)
{
    auto* plugin = new QObject(this);
    plugin->setObjectName(name);
    return plugin;
}

QStringList PluginRegistry::names() const
{
    QStringList out;
    // Children are listed in the order they were added, so this gives the registration order.
    for (QObject* child : children())
        out << child->objectName();
    return out;
}

const QStringList& PluginRegistrationOrder()
{
    static const QStringList order = [] {
        QStringList names;
        for (const char* name : kPluginRegistrarNames)
            names << QString::fromLatin1(name);
        return names;
    }();
    return order;
}

void RegisterPlugins(PluginRegistry& registry, QWindow* window)
{
    static const QStringList windowServices = {u"window_frame"_s, u"screen_retriever"_s,
                                               u"window_manager"_s};
    for (const QString& name : PluginRegistrationOrder()) {
        QObject* plugin = registry.add(name);
        if (windowServices.contains(name))
            plugin->setProperty("window", QVariant::fromValue(static_cast<QObject*>(window)));
    }
}
