#pragma once
#include "navigation/Pages.h"

#include <QVariantMap>

class QObject;

// Pushes a page from a state of the aerodrome screens; a page that cannot be made is said in
// the log and in the message bar.
void openAerodromePage(const QObject* state, Page page, const QVariantMap& properties);
