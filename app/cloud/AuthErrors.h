#pragma once
#include "CloudAuth.h"

#include <QStringList>
#include <QStringView>

// The refusals of the cloud's authentication, worded once for every backend: the embedded one
// and the Firebase one give the same message for the same code. Screens and tests rely on the
// texts as they stand, byte for byte.
namespace AuthErrors {

// The refusal with `code` and its message. `code` is one of codes(); any other is a mistake of
// the caller (it asserts, and gives the code without a message).
AuthError of(QStringView code);

// Every code worded here, in the order of the table.
QStringList codes();

} // namespace AuthErrors
