#pragma once
#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <functional>

// The dialogs of the training screens, shown as dialog routes by their page name; the result
// is what the dialog pops with (nothing when dismissed). Tests answer for the user.
namespace TrainingDialogs {
using Presenter = std::function<QCoro::Task<QVariant>(QString page, QVariantMap properties)>;
QCoro::Task<QVariant> show(const QObject* from, QString page, QVariantMap properties);
void setPresenter(Presenter presenter);
} // namespace TrainingDialogs
