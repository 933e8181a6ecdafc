#include "PluginRegistrant.h"

#include <QVariant>
#include <QWindow>

QObject* PluginRegistry::add(const QString& name)
{
    auto* plugin = new QObject(this);
    plugin->setObjectName(name);
    return plugin;
}

QStringList PluginRegistry::names() const
{
    QStringList out;
    for (QObject* child : children())
        out << child->objectName();
    return out;
}

const QStringList& PluginRegistrationOrder()
{
    static const QStringList order = {
        u"window_frame"_qs,     u"cloud_documents"_qs, u"file_selector"_qs,   u"cloud_auth"_qs,
        u"cloud_core"_qs,       u"cloud_files"_qs,     u"secure_storage"_qs,  u"pdf_combiner"_qs,
        u"permission_handler"_qs, u"screen_retriever"_qs, u"share"_qs,         u"sqlite"_qs,
        u"url_launcher"_qs,     u"video_player"_qs,    u"web_view"_qs,        u"window_manager"_qs,
    };
    return order;
}

void RegisterPlugins(PluginRegistry& registry, QWindow* window)
{
    static const QStringList windowServices = {u"window_frame"_qs, u"screen_retriever"_qs,
                                               u"window_manager"_qs};
    for (const QString& name : PluginRegistrationOrder()) {
        QObject* plugin = registry.add(name);
        if (windowServices.contains(name))
            plugin->setProperty("window", QVariant::fromValue(static_cast<QObject*>(window)));
    }
}
