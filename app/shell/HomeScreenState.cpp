#include "HomeScreenState.h"

#include "core/AppServices.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/ProcessControl.h"
#include "platform/Settings.h"
#include "ui/CreditLink.h"

using namespace Qt::StringLiterals;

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
constexpr int kAccount = 8;
constexpr int kQuit = 9;

void push(const QObject* from, const std::pair<QUrl, QVariantMap>& target)
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(from))
        nav->push(target.first, target.second);
}

} // namespace

HomeScreenState::HomeScreenState(QObject* parent) : QObject(parent) {}

QVariantList HomeScreenState::entries() const
{
    QVariantList out;
    for (const Entry& e : kEntries)
        out.append(QVariantMap{{u"label"_s, QString::fromUtf16(e.label)},
                               {u"narrowLabel"_s, QString::fromUtf16(e.narrowLabel)},
                               {u"glyph"_s, QString(QChar(e.glyph))},
                               {u"regular"_s, e.regular},
                               // Delegates reach the state through their entry.
                               {u"home"_s, QVariant::fromValue(const_cast<HomeScreenState*>(this))}});
    return out;
}

QString HomeScreenState::creditText() const
{
    return Settings::value(u"author_credit_text"_s);
}

std::pair<QUrl, QVariantMap> HomeScreenState::screen(const QString& name, const QString& title, QVariantMap properties)
{
    if (const std::optional<Page> page = Pages::named(name))
        return {Pages::url(*page), properties};
    return {Pages::url(Page::Upcoming), {{u"title"_s, title}}};
}

void HomeScreenState::open(int index)
{
    if (index < 0 || index >= int(std::size(kEntries)))
        return;
    const Entry& entry = kEntries[index];
    if (index == kQuit) {
        ProcessControl::instance().exit(0);
        return;
    }
    if (index == kAccount) {
        AuthService* auth = AppServices::instance()->auth();
        if (auth && auth->currentUser())
            push(this, screen(u"ProfileScreen"_s, u"Mon Profil"_s, {{u"user"_s, m_user}}));
        else
            push(this, screen(u"AccountScreen"_s, u"Mon Compte"_s));
        return;
    }
    push(this, screen(QString::fromUtf16(entry.screen), QString::fromUtf16(entry.label)));
}

void HomeScreenState::openOpmetBoard()
{
    push(this, screen(u"MetarStationsScreen"_s, u"OPMET"_s));
}

void HomeScreenState::openCredit()
{
    openAuthorCreditLink();
}
