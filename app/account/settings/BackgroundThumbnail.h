/*
 * Declares a painted QML item whose two properties, an image path inside the resources and a
 * corner radius, each trigger a repaint when changed.
 */
#pragma once
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A background thumbnail: the asset image cut to the item's size, with rounded corners.
class BackgroundThumbnail : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit BackgroundThumbnail(QQuickItem* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void radiusChanged();

private:
    QString m_source;
    // In item units, not device pixels, since the clip path is built from the item's size.
    qreal m_radius = 12;
};
