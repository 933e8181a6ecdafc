#pragma once
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

// A failure of the secret store. NoKeyring: no secret service runs on this machine, so nothing
// can be kept (the caller goes on without keeping it); Failed: the keyring refused or broke.
// The message never carries the secret.
class SecureStorageError : public std::runtime_error {
public:
    enum class Kind { NoKeyring, Failed };
    SecureStorageError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}
    Kind kind() const { return m_kind; }
    bool noKeyring() const { return m_kind == Kind::NoKeyring; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// Named secrets of the user (a refresh token...), kept in the system keyring and nowhere else:
// where no keyring runs nothing is kept, never in a plain file.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    // nullopt when no secret of that name is kept.
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    virtual QCoro::Task<> write(QString name, QString secret) = 0;
    // Removing a secret that is not kept is no failure.
    virtual QCoro::Task<> remove(QString name) = 0;

    // The keyring the program keeps its secrets in: the system's (service "Skyvane") unless a
    // test installs another; nullptr brings the system's back.
    static std::shared_ptr<SecureStorage> instance();
    static void setInstance(std::shared_ptr<SecureStorage> storage);
};

// The system keyring (Secret Service, KWallet, the Windows credential store...) through
// QtKeychain; secrets are filed under `service`.
std::shared_ptr<SecureStorage> createSystemSecureStorage(const QString& service = QStringLiteral("Skyvane"));
