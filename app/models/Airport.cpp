/*
 * Turns an airport's three text fields into a readable line or a map keyed by field name.
 */
#include "Airport.h"

QString Airport::toString() const
{
    return u"Airport{name: "_qs + name + u", icaoCode: "_qs + icaoCode + u", country: "_qs + country + u'}';
}

QVariantMap Airport::toVariantMap() const
{
    return {{u"name"_qs, name}, {u"icaoCode"_qs, icaoCode}, {u"country"_qs, country}};
}
