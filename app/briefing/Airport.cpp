/*
 * Renders an airport as one line of text and as a map with a key per field.
 */
#include "Airport.h"

using namespace Qt::StringLiterals;

QString Airport::toString() const
{
    return u"Airport{name: "_s + name + u", icaoCode: "_s + icaoCode + u", country: "_s + country + u'}';
}

QVariantMap Airport::toVariantMap() const
{
    return {{u"name"_s, name}, {u"icaoCode"_s, icaoCode}, {u"country"_s, country}};
}
