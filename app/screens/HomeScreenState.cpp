/*
 * Drives a menu from one static table: entries() turns the rows into maps for QML delegates, and
 * open() takes a row index and acts on it. Most rows name a screen, which screen() looks up in the
 * compiled resources, falling back to a shared page when it is absent; push() then hands the
 * target to the navigator. Two rows are handled by index instead, so the table order and the index
 * constants must change together.
 */
#include "HomeScreenState.h"

#include "platform/ProcessControl.h"
#include "platform/Settings.h"
#include "services/AppServices.h"
#include "services/CreditLink.h"
#include "views/RootNavigator.h"

#include <QDirIterator>

namespace {

struct Entry {
    const char16_t* label;
    const char16_t* narrowLabel;
    char16_t glyph;
    bool regular;
    const char16_t* screen;  // the screen it opens, by name
};

const Entry kEntries[] = {
    {u"CPL", u"CPL", 0xF573, false, u"CplScreen"},
    {u"IR", u"IR", 0xF625, false, u"IrScreen"},
    {u"DOCUMENTS", u"Documents", 0xF56C, false, u"DocumentsScreen"},
    {u"RESUMES", u"Resumes", 0xF15C, false, u"ResumesScreen"},
    {u"DA40 NG", u"DA40 NG", 0xF072, false, u"Da40Screen"},
    {u"DA42 VI", u"DA42 VI", 0xE22D, false, u"DA42Screen"},
    {u"ENGLISH L4", u"ENGLISH L4", 0xF1AB, false, u"EnglishL4Screen"},
    {u"DOSSIER DE VOL", u"DOSSIER DE VOL", 0xF15C, true, u"BriefingScreen"},
    {u"MON COMPTE", u"MON COMPTE", 0xF2BD, true, nullptr},
    {u"QUITTER", u"QUITTER", 0xF011, false, nullptr},
};
// Positions in kEntries, counted from 0; inserting a row above them shifts both.
constexpr int kAccount = 8;
constexpr int kQuit = 9;

const QUrl kUpcoming(u"qrc:/qt/qml/Skyvane/screens/UpcomingScreen.qml"_qs);

void push(const std::pair<QUrl, QVariantMap>& target)
{
    // Without a root navigator the request is dropped silently.
    if (RootNavigator* nav = RootNavigator::root())
        nav->push(target.first, target.second);
}

} // namespace

HomeScreenState::HomeScreenState(QObject* parent) : QObject(parent) {}

QVariantList HomeScreenState::entries() const
{
    QVariantList out;
    for (const Entry& e : kEntries)
        out.append(QVariantMap{{u"label"_qs, QString::fromUtf16(e.label)},
                               {u"narrowLabel"_qs, QString::fromUtf16(e.narrowLabel)},
                               {u"glyph"_qs, QString(QChar(e.glyph))},
                               {u"regular"_qs, e.regular},
                               // Delegates reach the state through their entry.
                               {u"home"_qs, QVariant::fromValue(const_cast<HomeScreenState*>(this))}});
    return out;
}

QString HomeScreenState::creditText() const
{
    return Settings::value(u"author_credit_text"_qs);
}

std::pair<QUrl, QVariantMap> HomeScreenState::screen(const QString& name, const QString& title, QVariantMap properties)
{
    QDirIterator it(u":/qt/qml/Skyvane/screens"_qs, {name + u".qml"_qs}, QDir::Files, QDirIterator::Subdirectories);
    // The iterator yields a path that starts with ":/", so putting "qrc" in front makes a "qrc:/"
    // URL. Subfolders are searched too, and the first match wins.
    if (it.hasNext())
        return {QUrl(u"qrc"_qs + it.next()), properties};
    // The fallback page gets the title alone; the caller's properties are dropped.
    return {kUpcoming, {{u"title"_qs, title}}};
}

void HomeScreenState::open(int index)
{
    if (index < 0 || index >= int(std::size(kEntries)))
        return;
    const Entry& entry = kEntries[index];
    // Both special rows have a null screen, so they must return before the lookup below.
    if (index == kQuit) {
        ProcessControl::instance().exit(0);
        return;
    }
    if (index == kAccount) {
        AuthService* auth = AppServices::instance()->auth();
        if (auth && auth->currentUser())
            push(screen(u"ProfileScreen"_qs, u"Mon Profil"_qs, {{u"user"_qs, m_user}}));
        else
            push(screen(u"AccountScreen"_qs, u"Mon Compte"_qs));
        return;
    }
    push(screen(QString::fromUtf16(entry.screen), QString::fromUtf16(entry.label)));
}

void HomeScreenState::openOpmetBoard()
{
    push(screen(u"MetarStationsScreen"_qs, u"OPMET"_qs));
}

void HomeScreenState::openCredit()
{
    openAuthorCreditLink();
}
