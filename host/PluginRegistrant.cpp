#include "PluginRegistrant.h"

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
    for (QObject* child : children())
        out << child->objectName();
    return out;
}

const QStringList& PluginRegistrationOrder()
{
    static const QStringList order = {
        u"window_frame"_s,     u"cloud_documents"_s, u"file_selector"_s,   u"cloud_auth"_s,
        u"cloud_core"_s,       u"cloud_files"_s,     u"secure_storage"_s,  u"pdf_combiner"_s,
        u"permission_handler"_s, u"screen_retriever"_s, u"share"_s,         u"sqlite"_s,
        u"url_launcher"_s,     u"video_player"_s,    u"web_view"_s,        u"window_manager"_s,
    };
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
