/*
 * Holds a fixed table of log assets and derives display names from their paths. The table is built
 * on the first call and lives until the program ends, so pointers into it stay valid across
 * awaits.
 */
#include "NavLogCatalogue.h"

using namespace Qt::StringLiterals;

namespace NavLogCatalogue {

const QList<NavLogDestination>& predefinedLogs()
{
    // GMME has the one direction "STANDARD", its file directly in its folder; GMTT's one
    // "ALLER" model lies in its RETOUR folder.
    static const QList<NavLogDestination> catalogue{
        {u"GMFF"_s,
         {{u"ALLER"_s, {u"assets/Logs/GMFF/ALLER/LOG.pdf"_s}},
          {u"RETOUR"_s, {u"assets/Logs/GMFF/RETOUR/LOG.pdf"_s}}}},
        {u"GMMD"_s,
         {{u"ALLER"_s,
           {u"assets/Logs/GMMD/ALLER/KHATOUAT OZ.pdf"_s, u"assets/Logs/GMMD/ALLER/KHOURIBGA.pdf"_s,
            u"assets/Logs/GMMD/ALLER/MRIZIG KHATOUAT.pdf"_s}},
          {u"RETOUR"_s,
           {u"assets/Logs/GMMD/RETOUR/KHOURIBGA.pdf"_s, u"assets/Logs/GMMD/RETOUR/MRIZIG KHATOUAT.pdf"_s,
            u"assets/Logs/GMMD/RETOUR/OZ KHATOUAT.pdf"_s}}}},
        {u"GMME"_s, {{u"STANDARD"_s, {u"assets/Logs/GMME/LOG.pdf"_s}}}},
        {u"GMMX"_s,
         {{u"ALLER"_s, {u"assets/Logs/GMMX/ALLER/LOG O. VIREL.pdf"_s, u"assets/Logs/GMMX/ALLER/LOG.pdf"_s}},
          {u"RETOUR"_s, {u"assets/Logs/GMMX/RETOUR/LOG.pdf"_s}}}},
        {u"GMTT"_s, {{u"ALLER"_s, {u"assets/Logs/GMTT/RETOUR/LOG.pdf"_s}}}},
    };
    return catalogue;
}

QString fileName(const QString& assetPath)
{
    // A path without a slash is returned whole, and an empty one stays empty.
    return assetPath.section(u'/', -1);
}

QString modelLabel(const QString& assetPath)
{
    QString name = fileName(assetPath);
    // "assets/Logs/GMMD/ALLER/KHOURIBGA.pdf" gives "KHOURIBGA". The match is case-sensitive, so a
    // name ending in ".PDF" keeps its ending.
    if (name.endsWith(u".pdf"_s))
        name.chop(4);
    return name;
}

} // namespace NavLogCatalogue
