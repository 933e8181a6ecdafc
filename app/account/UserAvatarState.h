#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The state of the user's circular avatar: the image source of its address, the clearing of an
// address whose file is gone, and the choice and upload of a new picture.
class UserAvatarState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString avatarUrl READ avatarUrl WRITE setAvatarUrl NOTIFY avatarUrlChanged)
    Q_PROPERTY(QString uid READ uid WRITE setUid NOTIFY uidChanged)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY editableChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageSourceChanged)
    Q_PROPERTY(bool showsImage READ showsImage NOTIFY imageSourceChanged)
public:
    static constexpr const char* kUploadFailed = "Failed to upload image. See logs for details.";
    static constexpr const char* kNotAPicture =
        "Ce fichier n'est pas une image que l'application sait lire. Choisissez une photo (JPEG, PNG, WebP…).";

    explicit UserAvatarState(QObject* parent = nullptr);

    QString avatarUrl() const { return m_avatarUrl; }
    void setAvatarUrl(const QString& url);
    QString uid() const { return m_uid; }
    void setUid(const QString& uid);
    bool editable() const { return m_editable; }
    void setEditable(bool editable);
    bool uploading() const { return m_uploading; }
    QUrl imageSource() const;
    bool showsImage() const { return !m_avatarUrl.isEmpty() && !m_failed; }

    // The view's tap.
    Q_INVOKABLE void tap();
    // The network image view could not load the address.
    Q_INVOKABLE void imageFailed();

    // The file of a user's avatar in the file store.
    static QString storagePath(const QString& uid) { return QStringLiteral("user_avatars/") + uid + QStringLiteral("/avatar.jpg"); }

    void classBegin() override;
    void componentComplete() override {}

signals:
    void avatarUrlChanged();
    void uidChanged();
    void editableChanged();
    void uploadingChanged();
    void imageSourceChanged();

private:
    QCoro::Task<> _pickAndUploadImage();
    // The console line and, for an address that will not load, its clearing.
    void reportFailure();
    void setUploading(bool uploading);

    QString m_avatarUrl;
    QString m_uid;
    bool m_editable = false;
    bool m_uploading = false;
    bool m_busy = false;  // from the tap until the upload has ended
    bool m_failed = false;
};
