/*
 * Fills a list model from a fixed table of entries and opens what a chosen entry stands for. Rows
 * are added in table order, so a row number from QML is also an index into the table. Quit and
 * account are recognised by that index; the other entries push their page on the navigator found
 * for this object.
 */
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
    // One UTF-16 unit, so only code points up to 0xFFFF fit.
    char16_t glyph;
    bool regular;
    std::optional<Page> page;  // the page it opens (signed in, the account entry opens the profile)
};

const Entry kEntries[] = {
    {u"CPL", u"CPL", 0xF573, false, Page::Cpl},
    {u"IR", u"IR", 0xF625, false, Page::Ir},
    {u"DOCUMENTS", u"Documents", 0xF56C, false, Page::Documents},
    {u"RESUMES", u"Resumes", 0xF15C, false, Page::Resumes},
    {u"DA40 NG", u"DA40 NG", 0xF072, false, Page::Da40},
    {u"DA42 VI", u"DA42 VI", 0xE22D, false, Page::Da42},
    {u"ENGLISH L4", u"ENGLISH L4", 0xF1AB, false, Page::EnglishL4},
    {u"DOSSIER DE VOL", u"DOSSIER DE VOL", 0xF15C, true, Page::Briefing},
    {u"MON COMPTE", u"MON COMPTE", 0xF2BD, true, Page::Account},
    {u"QUITTER", u"QUITTER", 0xF011, false, std::nullopt},
};
// These two are positions in the table above. Adding, removing or moving an entry before them
// means changing them as well.
constexpr int kAccount = 8;
constexpr int kQuit = 9;

void push(const QObject* from, Page page, const QVariantMap& properties = {})
{
    // Without a navigator for this object the request is dropped.
    if (RootNavigator* nav = ScreenGuard::navigatorOf(from))
        nav->push(Pages::url(page), properties);
}

} // namespace

HomeScreenState::HomeScreenState(QObject* parent)
    : QObject(parent), m_entries({"label", "narrowLabel", "glyph", "regular"}, this)
{
    QList<QVariantMap> rows;
    for (const Entry& e : kEntries)
        rows.append({{u"label"_s, QString::fromUtf16(e.label)},
                     {u"narrowLabel"_s, QString::fromUtf16(e.narrowLabel)},
                     {u"glyph"_s, QString(QChar(e.glyph))},
                     {u"regular"_s, e.regular}});
    m_entries.setRows(rows);
}

QString HomeScreenState::creditText() const
{
    return Settings::value(u"author_credit_text"_s);
}

void HomeScreenState::open(int index)
{
    // With ten entries only 0 to 9 pass; -1 and 10 are ignored.
    if (index < 0 || index >= int(std::size(kEntries)))
        return;
    const Entry& entry = kEntries[index];
    // Must come before the page is used: this entry holds std::nullopt, which must not be
    // dereferenced.
    if (index == kQuit) {
        ProcessControl::instance().exit(0);
        return;
    }
    if (index == kAccount) {
        AuthService* auth = AppServices::instance()->auth();
        // With no service or no signed-in user, the entry's own page from the table opens instead
        // of the profile.
        if (auth && auth->currentUser())
            push(this, Page::Profile, {{u"user"_s, m_user}});
        else
            push(this, *entry.page);
        return;
    }
    push(this, *entry.page);
}

void HomeScreenState::openOpmetBoard()
{
    push(this, Page::MetarStations);
}

void HomeScreenState::openCredit()
{
    openAuthorCreditLink();
}
