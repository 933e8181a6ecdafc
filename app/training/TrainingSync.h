#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

// What sign-in and sign-up ask of a training store (bookmarks, exam history).
class TrainingStore {
public:
    virtual ~TrainingStore() = default;
    virtual QCoro::Task<> syncFromCloud() = 0;
    virtual QCoro::Task<> pushAllToCloud() = 0;
};

// The training stores register themselves here; sign-in and sign-up run their sync.
namespace TrainingSync {

using Factory = std::function<std::unique_ptr<TrainingStore>()>;
void setStores(Factory bookmarks, Factory exams);

// Bookmarks pull, exams pull, bookmarks push, exams push, each with a new store instance.
// The first failure ends it silently.
QCoro::Task<> run();

// What the stores keep on this machine for an account goes when the account is deleted.
using Forget = std::function<void(const QString& uid)>;
void setForgetAccount(Forget forget);
// Throws what the stores throw (a preference write that failed).
void forgetAccount(const QString& uid);

} // namespace TrainingSync
