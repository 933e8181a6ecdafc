#pragma once
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <memory>

// A chart image read from the network each time it is shown. The chart server rewrites its
// files under fixed names, so nothing is kept on disk nor in the QML pixmap cache: the bytes
// come through Http (https only, http on loopback), and the decoded image lives only as long
// as an item shows it. Items showing the same address at the same time share it.
class ChartImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // The fraction received; meaningful only while progressKnown (the server gave a size).
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool progressKnown READ progressKnown NOTIFY progressChanged)
    Q_PROPERTY(QSizeF sourceSize READ sourceSizeF NOTIFY statusChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)
    // Fit: whole image, centred; Cover: fills the item, cropped around the centre.
    enum FillMode { Fit, Cover, Stretch };
    Q_ENUM(FillMode)

    explicit ChartImage(QQuickItem* parent = nullptr);
    ~ChartImage() override;

    QString source() const { return m_source; }
    void setSource(const QString& source);
    Status status() const { return m_status; }
    qreal progress() const { return m_progress; }
    bool progressKnown() const { return m_progressKnown; }
    QSize sourceSize() const { return m_image ? m_image->size() : QSize(); }
    QSizeF sourceSizeF() const { return QSizeF(sourceSize()); }
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);

    // Where the image is drawn inside the item, for the current fill mode.
    QRectF paintedRect() const;

signals:
    void sourceChanged();
    void statusChanged();
    void progressChanged();
    void fillModeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void start();
    void setStatus(Status status);
    void setProgress(qint64 received, qint64 total);
    void show(std::shared_ptr<const QImage> image);
    static QCoro::Task<> fetch(QPointer<ChartImage> self, QString address, int generation);

    QString m_source;
    Status m_status = Null;
    qreal m_progress = 0;
    bool m_progressKnown = false;
    FillMode m_fillMode = Fit;
    std::shared_ptr<const QImage> m_image;
    bool m_textureDirty = false;
    int m_generation = 0;  // a load for an older source is dropped
};
