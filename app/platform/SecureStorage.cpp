#include "SecureStorage.h"

#include "core/Logging.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<SecureStorage> s_instance;

// A keyring that does not answer in this time is taken as absent.
constexpr auto kKeyringTimeout = 10s;

// Whether a keyring can answer on this desktop. Where keyrings are services of the session
// bus (Secret Service, KWallet), one must be running or startable on demand; elsewhere the
// system always has one.
bool keyringRuns()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QStringList services{u"org.freedesktop.secrets"_s, u"org.kde.kwalletd6"_s, u"org.kde.kwalletd5"_s};
    const QDBusReply<QStringList> activatable = bus.call(QDBusMessage::createMethodCall(
        u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s, u"ListActivatableNames"_s));
    for (const QString& service : services)
        if (bus.interface()->isServiceRegistered(service) || (activatable.isValid() && activatable.value().contains(service)))
            return true;
    return false;
#else
    return true;
#endif
}

SecureStorageError noKeyring()
{
    return SecureStorageError(SecureStorageError::Kind::NoKeyring, u"No system keyring runs on this machine"_s);
}

class KeychainStorage final : public SecureStorage {
public:
    explicit KeychainStorage(QString service) : m_service(std::move(service)) {}

    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(name);
        co_await run(job, name);
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        co_return job->textData();
    }

    QCoro::Task<> write(QString name, QString secret) override
    {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(name);
        job->setTextData(secret);
        co_await run(job, name);
    }

    QCoro::Task<> remove(QString name) override
    {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(name);
        co_await run(job, name);
    }

private:
    // Runs the job, which deletes itself once finished (its results stay readable until the
    // next turn of the event loop); throws unless it succeeded or found no entry.
    static QCoro::Task<> run(QKeychain::Job* job, QString name)
    {
        if (!keyringRuns()) {
            job->deleteLater();
            throw noKeyring();
        }
        job->setAutoDelete(true);
        // Never a plain file in place of the keyring.
        job->setInsecureFallback(false);
        // A job may finish inside start(), before anybody awaits its signal.
        auto finished = std::make_shared<bool>(false);
        QObject::connect(job, &QKeychain::Job::finished, job, [finished] { *finished = true; });
        job->start();
        if (!*finished)
            co_await qCoro(job, &QKeychain::Job::finished, kKeyringTimeout);
        if (!*finished)
            throw SecureStorageError(SecureStorageError::Kind::NoKeyring, u"The system keyring does not answer"_s);
        switch (job->error()) {
        case QKeychain::NoError:
        case QKeychain::EntryNotFound:
            co_return;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            throw noKeyring();
        case QKeychain::AccessDenied:
        case QKeychain::AccessDeniedByUser:
            throw SecureStorageError(SecureStorageError::Kind::Failed,
                                     u"The system keyring refused the secret "_s + name + u": "_s + job->errorString());
        default:
            throw SecureStorageError(SecureStorageError::Kind::Failed,
                                     u"The system keyring failed on the secret "_s + name + u": "_s + job->errorString());
        }
    }

    QString m_service;
};

} // namespace

std::shared_ptr<SecureStorage> createSystemSecureStorage(const QString& service)
{
    return std::make_shared<KeychainStorage>(service);
}

std::shared_ptr<SecureStorage> SecureStorage::instance()
{
    return s_instance ? s_instance : createSystemSecureStorage();
}

void SecureStorage::setInstance(std::shared_ptr<SecureStorage> storage)
{
    s_instance = std::move(storage);
}
