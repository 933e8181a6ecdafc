#pragma once
#include <QString>
#include <exception>

// What a failure tells the user on a page in French: a sentence, never a code, a body or an
// address. The failure itself goes to the log.
namespace UserMessage {

QString of(const std::exception_ptr& error);
// The sentence for a cloud service's error code ("permission-denied", "wrong-password", ...).
QString forCode(const QString& code);

} // namespace UserMessage
