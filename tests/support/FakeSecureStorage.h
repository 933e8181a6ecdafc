#pragma once
// A keyring in memory; `keyring = false` plays a machine where no secret service runs.
#include "platform/SecureStorage.h"

#include <QHash>
#include <QString>

class FakeSecureStorage : public SecureStorage {
public:
    bool keyring = true;
    QHash<QString, QString> secrets;
    int writes = 0;  // calls of write, kept or not

    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        requireKeyring();
        if (!secrets.contains(name))
            co_return std::nullopt;
        co_return secrets.value(name);
    }
    QCoro::Task<> write(QString name, QString secret) override
    {
        ++writes;
        requireKeyring();
        secrets.insert(name, secret);
        co_return;
    }
    QCoro::Task<> remove(QString name) override
    {
        requireKeyring();
        secrets.remove(name);
        co_return;
    }

private:
    void requireKeyring() const
    {
        if (!keyring)
            throw SecureStorageError(SecureStorageError::Kind::NoKeyring, QStringLiteral("No system keyring runs on this machine"));
    }
};
