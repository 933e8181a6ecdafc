#pragma once
#include <QLoggingCategory>
#include <QString>
#include <exception>

// What a failure tells the user on a page: a sentence in the page's language, never a code, a
// body or an address. The failure itself goes to the log category of the page's area.
namespace UserMessage {

enum class Language { French, English };

QString of(const std::exception_ptr& error, const QLoggingCategory& log, Language language = Language::French);
// The sentence for a cloud service's error code ("permission-denied", "wrong-password", ...).
QString forCode(const QString& code, Language language = Language::French);

} // namespace UserMessage
