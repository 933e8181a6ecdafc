/*
 * Holds the built-in lists of documents and videos and joins them to the base addresses read from
 * the settings. Annexes, arrêtés and résumés leave as a title and a raw file name, to be encoded
 * later by the caller; the other lists leave with finished addresses. The base functions settle
 * the slashes, so the literals joined to them must fit: no leading slash after repositoryBase(),
 * one leading slash after the two video archive addresses. Settings are read on each call, so a
 * list already built keeps its old addresses.
 */
#include "DocumentCatalogues.h"

#include "platform/Settings.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace DocumentCatalogues {

namespace {

// The path is stored already percent-encoded and is joined as it stands. It can't be derived from
// the title, because the folder and the file ending differ between the first ten videos and the
// rest.
struct VideoRow {
    const char16_t* title;
    const char16_t* path;
};

// The repository's file names, exactly as stored there.
const char16_t* const kAnnexesOaci[] = {
    u"ANNEXE 1 LICENCES DU PERSONNEL.pdf",
    u"ANNEXE 2 RÈGLES DE L'AIR.pdf",
    u"ANNEXE 3 MÉTÉO.pdf",
    u"ANNEXE 4 CARTES AÉRONAUTIQUES.pdf",
    u"ANNEXE 5 UNITÉ DE MESURE À UTILISER DANS L'EXPLOITATION EN.pdf",
    u"ANNEXE 6 EXPLOITATION TECHNIQUE DES AÉRONEFS PARTIE 1.pdf",
    u"ANNEXE 6 EXPLOITATION TECHNIQUE DES AÉRONEFS PARTIE 2.pdf",
    u"ANNEXE 6 EXPLOITATION TECHNIQUE DES AÉRONEFS PARTIE 3.pdf",
    u"ANNEXE 7 MARQUES DE NATIONALITÉ ET D'IMMATRICULATION DES AÉ.pdf",
    u"ANNEXE 8 NAVIGABILITÉ DES AÉRONEFS.pdf",
    u"ANNEXE 9 FACILITATION.pdf",
    u"ANNEXE 9 FACILITATION supplément.pdf",
    u"ANNEXE 10 TELECOMMUNICATION AERONAUTIQUE VOLUME I.pdf",
    u"ANNEXE 10 TELECOMMUNICATION AERONAUTIQUE VOLUME II.pdf",
    u"ANNEXE 10 TELECOMMUNICATION AERONAUTIQUE VOLUME III.pdf",
    u"ANNEXE 10 TELECOMMUNICATION AERONAUTIQUE VOLUME IV.pdf",
    u"ANNEXE 10 TELECOMMUNICATION AERONAUTIQUE VOLUME V.pdf",
    u"ANNEXE 11 SERVICES DE LA CIRCULATION AÉRIENNE.pdf",
    u"ANNEXE 12 RECHERCHE ET SAUVETAGE.pdf",
    u"ANNEXE 13 ENQUÊTES SUR LES ACCIDENTS ET INCIDENTS D'AÈRONEF.pdf",
    u"ANNEXE 14 AERODROMES VOLUME I.pdf",
    u"ANNEXE 14 AERODROMES VOLUME II.pdf",
    u"ANNEXE 15 SERVICES D'INFORMATION AERONAUTIQUE.pdf",
    u"ANNEXE 16 PROTECTION DE L'ENVIRONNEMENT VOLUME I.pdf",
    u"ANNEXE 16 PROTECTION DE L'ENVIRONNEMENT VOLUME II.pdf",
    u"ANNEXE 16 PROTECTION DE L'ENVIRONNEMENT VOLUME III.pdf",
    u"ANNEXE 16 PROTECTION DE L'ENVIRONNEMENT VOLUME IV.pdf",
    u"ANNEXE 17 SURETE.pdf",
    u"ANNEXE 18 SECURITE DU TRANSPORT AERIEN DES MARCHANDISES DANGEREUSES.pdf",
    u"ANNEXE 18 SÉCURITÉ DU TRANSPORT DES MARCHANDISES DANGEREUSES.pdf",
    u"ANNEXE 19 GESTION DE LA SECURITE.pdf",
};

// Each name serves both as the address and, through formatTitle(), as the title, so correcting a
// spelling or the double space in one entry would change the address requested. Underscores become
// spaces on screen: "Arr3283-13_Règles de l_air.pdf" is shown as "Arr3283-13 Règles de l air".
const char16_t* const kArretes[] = {
    u"Ar218-96_Programme et régime d_examens ATPL.pdf",
    u"Arr1150-05_Immatriculation des aéronefs.pdf",
    u"Arr1390-02_Equipements généraux et spécifiques des aéronefs.pdf",
    u"Arr1397-02_Conditions d_exploitation à observer par PNT PNC et ATE.pdf",
    u"Arr1460-02_Performances des aéronefs.pdf",
    u"Arr1655-12_Plan de Vol.pdf",
    u"Arr219-96_Programme et régime d_examen IR.pdf",
    u"Arr2662-09_Surfaces de limitation d_obstacles.pdf",
    u"Arr3066-97_Programme et régime d_examen PPL.pdf",
    u"Arr3163-12_Licences et qualifications des membres d_équipages de conduite.pdf",
    u"Arr3282-13_Services de la circulation aérienne.pdf",
    u"Arr3283-13_Règles de l_air.pdf",
    u"Arr335-95_Programme et régime d_examen CPL.pdf",
    u"Arr3761-13_Service d_information aéronautique.pdf",
    u"Arr3762-13_Cartes aéronautiques.pdf",
    u"Arr544-00_Obtention de l_autorisation d_exploitation des services aériens de transport public et de travail aérien.pdf",
    u"Arr545-72_Conditions de navigabilité des aéronefs civils.pdf",
    u"Arr780-03_Transport des marchandises dangereuses.pdf",
    u"Arr926-08_Durée du travail du personnel navigant professionnel.pdf",
    u"Arr948-02_Préparation et éxecution des vols.pdf",
    u"Arrete-227-97-licence-et-qualif-du-personnel.pdf",
    u"Cir1575_Aides visuelles_Signalisations dans les aéroports.pdf",
    u"Cir175_Délivrance et renouvellement CDN-CLN.pdf",
    u"Cir189-00_Manuels d_exploitation et d_activités de  travail aérien.pdf",
    u"Cir1891-03_Homologation des programmes de formation du personnel aéronautique.pdf",
    u"Cir1892_Système qualité d_un organisme de formation.pdf",
    u"Cir1913_Compétence liniguistique PNT.pdf",
    u"Cir2217_RVSM.pdf",
    u"Cir2257_MEL.pdf",
    u"Cir2517_Distances déclarées des pistes d_envol.pdf",
    u"Cir2537_Masse et centrage.pdf",
    u"Cir26-09_Procédures.pdf",
    u"Cir428-03_Système qualité d_un exploitant des services aériens.pdf",
    u"Cir99-02_Approbation de l_exploitation ETOPS.pdf",
    u"Décret2-61-161_Réglemenetation de l_aéronautique civile.pdf",
    u"IT0721_Mise en place d_un système de gestion de la sécurité.pdf",
    u"IT162-90_CATII-III.pdf",
    u"IT1654_Agrément des organismes de formation.pdf",
    u"IT1694_Exploitation des aéronefs dans l_aviation générale.pdf",
    u"IT1726_Procédures de radiotéléphonie.pdf",
    u"IT1726_Prévention et lutte contre le risque animalier.pdf",
    u"IT1728_Notification et analyse des événements.pdf",
    u"IT1845_Service de sauvetage et lutte contre les incendies des aéronefs.pdf",
    u"IT1876_Risque aviaire.pdf",
    u"IT2092_Enquête acccidents et incidents d_aviation civile.pdf",
    u"IT2943_Caractéristiques physiques des aérodromes civils.pdf",
    u"IT3846_Contrôle des obstacles.pdf",
    u"PROCEDURE DE CONDUITE DES CONTROLES EN VOL.pdf",
};

// These names hold plain spaces and apostrophes. encodeComponent() escapes the spaces and keeps
// the apostrophe, so "Regles de l'air IFR.pdf" is requested as "Regles%20de%20l'air%20IFR.pdf".
const char16_t* const kResumes[] = {
    u"Approches IFR.pdf",
    u"Attente.pdf",
    u"CPL PRATIQUE TEST.pdf",
    u"EN ROUTE.pdf",
    u"Info CPL.pdf",
    u"METEO CPL.pdf",
    u"Questions de briefing.pdf",
    u"REGLEMENTATION CPL.pdf",
    u"Regles de l'air IFR.pdf",
    u"Resume Reglementation.pdf",
    u"SID.pdf",
    u"Turbulence.pdf",
};

// title, path below the archive base
const VideoRow kVideos[] = {
    {u"1 GENERAL INFO", u"/download/3-performance/1%20GENERAL%20INFO.ia.mp4"},
    {u"2 OPERATING LIMITATIONS", u"/download/3-performance/2%20OPERATING%20LIMITATIONS.ia.mp4"},
    {u"3 PERFORMANCE", u"/download/3-performance/3%20PERFORMANCE.ia.mp4"},
    {u"4 MASS AND BALANCE", u"/download/3-performance/4%20MASS%20AND%20BALANCE.ia.mp4"},
    {u"5 AIRFRAME", u"/download/3-performance/5%20AIRFRAME.ia.mp4"},
    {u"6 FLIGHT CONTROLS", u"/download/3-performance/6%20FLIGHT%20CONTROLS.ia.mp4"},
    {u"7 INSTRUMENT PANEL", u"/download/3-performance/7%20INSTRUMENT%20PANEL.ia.mp4"},
    {u"8 LANDING GEAR", u"/download/3-performance/8%20LANDING%20GEAR.ia.mp4"},
    {u"9 SEATS AND SAFETY HARNESS", u"/download/3-performance/9%20SEATS%20AND%20SAFETY%20HARNESS.ia.mp4"},
    {u"10 BAGGAGE COMPARTMENT", u"/download/3-performance/10%20BAGGAGE%20COMPARTMENT.ia.mp4"},
    {u"11 CANOPY, REAR DOOR AND CABIN", u"/download/22-avionics-part-1/11%20CANOPY%2C%20REAR%20DOOR%20AND%20CABIN.mp4"},
    {u"12 POWER PLANT GENERAL INFORMATION", u"/download/22-avionics-part-1/12%20POWER%20PLANT%20GENERAL%20INFORMATION.mp4"},
    {u"13 POWER PLANT OPERATING CONTROLS", u"/download/22-avionics-part-1/13%20POWER%20PLANT%20OPERATING%20CONTROLS.mp4"},
    {u"14 POWER PLANT PROPELLER", u"/download/22-avionics-part-1/14%20POWER%20PLANT%20PROPELLER.mp4"},
    {u"15 POWER PLANT FUEL SYSTEM", u"/download/22-avionics-part-1/15%20POWER%20PLANT%20FUEL%20SYSTEM.mp4"},
    {u"16 POWER PLANT COOLING SYSTEM", u"/download/22-avionics-part-1/16%20POWER%20PLANT%20COOLING%20SYSTEM.mp4"},
    {u"17 POWER PLANT TURBO CHARGER SYSTEM", u"/download/22-avionics-part-1/17%20POWER%20PLANT%20TURBO%20CHARGER%20SYSTEM.mp4"},
    {u"18 POWER PLANT OIL SYSTEM", u"/download/22-avionics-part-1/18%20POWER%20PLANT%20OIL%20SYSTEM.mp4"},
    {u"19 ELECTRICAL SYSTEM", u"/download/22-avionics-part-1/19%20ELECTRICAL%20SYSTEM.mp4"},
    {u"20 PITOT STATIC SYSTEM", u"/download/22-avionics-part-1/20%20PITOT%20STATIC%20SYSTEM.mp4"},
    {u"21 STALL WARNING SYSTEM", u"/download/22-avionics-part-1/21%20STALL%20WARNING%20SYSTEM.mp4"},
    {u"22 AVIONICS PART 1", u"/download/22-avionics-part-1/22%20AVIONICS%20PART%201.mp4"},
    {u"23 AVIONICS PART 2", u"/download/22-avionics-part-1/23%20AVIONICS%20PART%202.mp4"},
    {u"24 AIRCRAFT HANDLING, CARE & MAINTENANCE", u"/download/22-avionics-part-1/24%20AIRCRAFT%20HANDLING%2C%20CARE%20%26%20MAINTENANCE.mp4"},
};

// File name first, title second, the reverse of VideoRow. Both are plain text, so a swapped pair
// would still compile.
const char16_t* const kDa42[][2] = {
    {u"AFM DA42.pdf", u"AFM DA42"},
    {u"AIRSPEED DA42.pdf", u"AIRSPEED DA42"},
    {u"DA42 Checklist.pdf", u"DA42 Checklist"},
    {u"DA42 HANDBOOK.pdf", u"DA42 HANDBOOK"},
    {u"DA42 Systems Handout.pdf", u"DA42 Systems Handout"},
    {u"STANDARDIZED BRIEFINGS - DA42.pdf", u"STANDARDIZED BRIEFINGS - DA42"},
};

// Works on its own copy of the text and strips every slash at the end, not just one; a text made
// only of slashes becomes empty.
QString withoutTrailingSlashes(QString address)
{
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

// Builds one row per table entry, in table order, with the count taken from the array type. Row
// must be an aggregate whose first member is the title and second the file name: both are QString,
// so the compiler would not notice another order.
template <typename Row, std::size_t N>
QList<Row> fromFileNames(const char16_t* const (&names)[N])
{
    QList<Row> rows;
    rows.reserve(qsizetype(N));
    for (const char16_t* name : names) {
        const QString fileName = QString::fromUtf16(name);
        rows.append(Row{formatTitle(fileName), fileName});
    }
    return rows;
}

} // namespace

QString formatTitle(const QString& fileName)
{
    QString title = fileName;
    title.replace(u'_', u' ');
    // Removes the text wherever it occurs, not only at the end, and only in lower case: a name
    // ending in ".PDF" would keep its ending in the title.
    title.remove(u".pdf"_s, Qt::CaseSensitive);
    return title;
}

QString encodeComponent(const QString& text)
{
    // For one path segment in raw form only. A slash would become %2F and an existing %20 would
    // become %2520. "ANNEXE 3 MÉTÉO.pdf" gives "ANNEXE%203%20M%C3%89T%C3%89O.pdf", with two bytes
    // for each É. The result is plain ASCII, which is why Latin-1 is enough to read it back.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

bool titleMatches(const QString& title, const QString& query)
{
    // Case is folded but accents are not: "meteo" finds "METEO CPL" but not "ANNEXE 3 MÉTÉO".
    // Spaces in the query count too, as it is not trimmed.
    return title.toLower().contains(query.toLower());
}

QString repositoryBase()
{
    QString base = Settings::value(u"document_repository_base"_s);
    // An empty setting stays empty instead of becoming "/", so the addresses built on it are then
    // relative, such as "documents/Arretes/", and not rooted at a host.
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    return base;
}

// The paths joined to this begin with a slash, so one left at the end here would be doubled.
QString videoArchiveBase()
{
    return withoutTrailingSlashes(Settings::value(u"video_archive_base"_s));
}

// A setting of its own beside videoArchiveBase(), used by da40Documents() for the one manual that
// is addressed as an item path instead of a download path.
QString videoArchiveItemServer()
{
    return withoutTrailingSlashes(Settings::value(u"video_archive_item_server"_s));
}

// The folder is written in encoded form and ends with a slash, since the caller appends the
// encoded file name directly. The same holds for the other folder bases below.
QString annexesOaciBase()
{
    return repositoryBase() + u"documents/Annexes%20OACI/"_s;
}

QString arretesBase()
{
    return repositoryBase() + u"documents/Arretes/"_s;
}

// Unlike the annexes and arrêtés, this folder sits directly under the repository root, not under
// documents/.
QString resumesBase()
{
    return repositoryBase() + u"Resumes/"_s;
}

QString da42Base()
{
    return repositoryBase() + u"DA42%20VI/DOCUMENTS/"_s;
}

// Returns raw file names; the caller pairs them with annexesOaciBase() and encodes each name when
// its address is needed.
QList<AnnexeOaci> annexesOaci()
{
    return fromFileNames<AnnexeOaci>(kAnnexesOaci);
}

QList<Arrete> arretes()
{
    return fromFileNames<Arrete>(kArretes);
}

QList<ResumeDoc> resumes()
{
    return fromFileNames<ResumeDoc>(kResumes);
}

QList<Document> da40Documents()
{
    // The names appended below are literals that are already encoded, so they must not go through
    // encodeComponent(). The second entry comes from the archive's item server and doesn't use
    // this folder.
    const QString docs = repositoryBase() + u"DA40%20NG/DOCUMENTS/"_s;
    return {
        {u"AFM DA40 NG"_s, docs + u"AFM%20DA40%20NG.pdf"_s},
        {u"DA40 NG AMM"_s, videoArchiveItemServer() + u"/15/items/da-40-ng-amm/DA40%20NG%20AMM.pdf"_s},
        {u"DA40 NG Checklist"_s, docs + u"DA40%20NG%20Checklist.pdf"_s},
        {u"Handout DA40 NG Systems"_s, docs + u"Handout%20DA40%20NG%20Systems.pdf"_s},
    };
}

QList<Document> garminDocuments()
{
    // The pilot's guide is the one entry below that doesn't use this folder: it comes from the
    // video archive's download path. Its apostrophe is written as %27, whereas encodeComponent()
    // would have left it as it is.
    const QString garmin = repositoryBase() + u"DA40%20NG/GARMIN/"_s;
    return {
        {u"Garmin DA40 NG G1000 NXi Cockpit Reference Guide"_s,
         garmin + u"Garmin%20DA40%20NG%20G1000%20NXi%20Cockpit%20Reference%20Guide.pdf"_s},
        {u"Garmin DA40 NG G1000 NXi Pilot's Guide"_s,
         videoArchiveBase()
             + u"/download/garmin-da-40-ng-g-1000-nxi-pilots-guide/Garmin%20DA40%20NG%20G1000%20NXi%20Pilot%27s%20Guide.pdf"_s},
        {u"Handout Garmin G1000 Part 1"_s, garmin + u"Handout%20Garmin%20G1000%20Part%201.pdf"_s},
        {u"Handout Garmin G1000 Part 2 The System"_s, garmin + u"Handout%20Garmin%20G1000%20Part%202%20The%20System.pdf"_s},
        {u"Handout Garmin G1000 Part 3 VFR"_s, garmin + u"Handout%20Garmin%20G1000%20Part%203%20VFR.pdf"_s},
    };
}

QList<Document> da42Documents()
{
    // Read once before the loop, so all rows share one base. Here the names are raw and are
    // encoded on the way in: "AFM DA42.pdf" becomes "AFM%20DA42.pdf" below the base.
    const QString base = da42Base();
    QList<Document> rows;
    for (const auto& row : kDa42)
        rows.append({QString::fromUtf16(row[1]), base + encodeComponent(QString::fromUtf16(row[0]))});
    return rows;
}

QList<Video> da40Videos()
{
    const QString base = videoArchiveBase();
    // Rows keep the order of the table, which is numeric; sorting them by title would put "10
    // BAGGAGE COMPARTMENT" ahead of "2 OPERATING LIMITATIONS".
    QList<Video> rows;
    for (const VideoRow& row : kVideos)
        rows.append({QString::fromUtf16(row.title), base + QString::fromUtf16(row.path)});
    return rows;
}

} // namespace DocumentCatalogues
