/*
 * Ties each page to its QML file through one table, from which addresses, names and the full page
 * list are derived. Lookups scan the table from the top, by page value or by the file's base name.
 * The name is cut out of the path and not stored, so renaming a QML file also changes what name()
 * returns and named() accepts.
 */
#include "Pages.h"

using namespace Qt::StringLiterals;

namespace {

struct Row {
    Page page;
    // A view that owns no text; the rows point at string literals, which live as long as the
    // program.
    QStringView path;  // below the module's folder
};

// Every Page value needs a row here, since rowOf() has no fallback. The base names must also stay
// unique across folders, because named() returns the first match and a later duplicate could not
// be reached by name. The rows do not follow the enum's order: WeightBalance stands before NavLog
// here and after FlightPlan there, so a page's number is no index into the table.
constexpr Row kPages[] = {
    {Page::Splash, u"shell/SplashScreen.qml"},
    {Page::Home, u"shell/HomeScreen.qml"},
    {Page::Upcoming, u"shell/UpcomingScreen.qml"},
    {Page::PrivacyPolicy, u"shell/PrivacyPolicyScreen.qml"},
    {Page::AuthWrapper, u"account/AuthWrapper.qml"},
    {Page::Account, u"account/AccountScreen.qml"},
    {Page::Profile, u"account/ProfileScreen.qml"},
    {Page::ResetPasswordDialog, u"account/ResetPasswordDialog.qml"},
    {Page::Settings, u"account/settings/SettingsScreen.qml"},
    {Page::EditNameDialog, u"account/settings/EditNameDialog.qml"},
    {Page::ChangePasswordDialog, u"account/settings/ChangePasswordDialog.qml"},
    {Page::DeleteAccountDialog, u"account/settings/DeleteAccountDialog.qml"},
    {Page::GlassConfirmDialog, u"ui/GlassConfirmDialog.qml"},
    {Page::MessageDialog, u"ui/MessageDialog.qml"},
    {Page::Documents, u"library/DocumentsScreen.qml"},
    {Page::Resumes, u"library/ResumesScreen.qml"},
    {Page::Arretes, u"library/ArretesListScreen.qml"},
    {Page::AnnexesOaci, u"library/AnnexesOaciListScreen.qml"},
    {Page::Da40, u"library/da40/Da40Screen.qml"},
    {Page::Garmin, u"library/da40/GarminScreen.qml"},
    {Page::Playlist, u"library/da40/PlaylistScreen.qml"},
    {Page::Da40Documents, u"library/da40/Da40DocumentsScreen.qml"},
    {Page::Da42, u"library/da42/DA42Screen.qml"},
    {Page::PdfViewer, u"pdf/PdfViewerScreen.qml"},
    {Page::Player, u"player/PlayerShell.qml"},
    {Page::Briefing, u"briefing/BriefingScreen.qml"},
    {Page::TemsiConfig, u"charts/TemsiConfigScreen.qml"},
    {Page::WintemConfig, u"charts/WintemConfigScreen.qml"},
    {Page::NotamConfig, u"notam/NotamConfigScreen.qml"},
    {Page::WeightBalance, u"massbalance/WeightBalanceScreen.qml"},
    {Page::NavLog, u"navlog/NavLogScreen.qml"},
    {Page::FlightPlan, u"flightplan/FlightPlanScreen.qml"},
    {Page::GeneratedDossier, u"dossier/GeneratedDossierScreen.qml"},
    {Page::FullScreenImageViewer, u"charts/FullScreenImageViewer.qml"},
    {Page::NotamPreviewDialog, u"notam/NotamPreviewDialog.qml"},
    {Page::QcmQuiz, u"training/qcm/QcmQuizScreen.qml"},
    {Page::ExamSubmitDialog, u"training/exams/ExamSubmitDialog.qml"},
    {Page::ExamLeaveDialog, u"training/exams/ExamLeaveDialog.qml"},
    {Page::Bookmarks, u"training/bookmarks/BookmarksScreen.qml"},
    {Page::BookmarkNoteDialog, u"training/bookmarks/BookmarkNoteDialog.qml"},
    {Page::ClearBookmarksDialog, u"training/bookmarks/ClearBookmarksDialog.qml"},
    {Page::MetarStations, u"weather/MetarStationsScreen.qml"},
    {Page::AddStationDialog, u"weather/AddStationDialog.qml"},
    {Page::Aerodromes, u"aerodromes/AerodromesScreen.qml"},
    {Page::AerodromeCharts, u"aerodromes/AerodromeChartsScreen.qml"},
    {Page::UpdateRequired, u"update/UpdateRequiredPage.qml"},
    {Page::AdminHome, u"admin/AdminHomeScreen.qml"},
    {Page::AdminUsers, u"admin/AdminUsersScreen.qml"},
    {Page::Dossiers, u"dossier/DossiersScreen.qml"},
    {Page::DossierRenameDialog, u"dossier/DossierRenameDialog.qml"},
    {Page::GenerationSuccessDialog, u"dossier/GenerationSuccessDialog.qml"},
    {Page::Ir, u"training/media/IrScreen.qml"},
    {Page::EnglishL4, u"training/media/EnglishL4Screen.qml"},
    {Page::EnglishL4Task, u"training/media/EnglishL4TaskScreen.qml"},
    {Page::Qr, u"training/flashcards/QrScreen.qml"},
    {Page::Quiz, u"training/flashcards/QuizScreen.qml"},
    {Page::Cpl, u"training/cpl/CplScreen.qml"},
    {Page::QcmCategory, u"training/qcm/QcmCategoryScreen.qml"},
    {Page::QcmResults, u"training/exams/QcmResultsScreen.qml"},
    {Page::MyExams, u"training/exams/MyExamsScreen.qml"},
    {Page::ExamReview, u"training/exams/ExamReviewScreen.qml"},
    {Page::QrNoteDialog, u"training/flashcards/QrNoteDialog.qml"},
};

const Row& rowOf(Page page)
{
    for (const Row& row : kPages)
        if (row.page == page)
            return row;
    // Reaching this point is undefined behaviour, so a page added to the enum without a row must
    // not be looked up.
    Q_UNREACHABLE();
}

QStringView baseName(QStringView path)
{
    // For "shell/HomeScreen.qml" the last slash is at 5, so mid(6) gives "HomeScreen.qml" and
    // dropping 4 characters leaves "HomeScreen". Without a slash the index is -1 and the whole
    // path is kept. The cut assumes the ".qml" ending.
    return path.mid(path.lastIndexOf(u'/') + 1).chopped(4);
}

} // namespace

namespace Pages {

QUrl url(Page page)
{
    return QUrl(u"qrc:/qt/qml/Skyvane/"_s + rowOf(page).path.toString());
}

std::optional<Page> named(QStringView name)
{
    // The match is exact and case-sensitive, and uses the file's name, not the enumerator's:
    // "DA42Screen" finds Page::Da42, while "Da42" finds nothing.
    for (const Row& row : kPages)
        if (baseName(row.path) == name)
            return row.page;
    return std::nullopt;
}

QString name(Page page)
{
    // The view points into the table's literal, and toString() gives the caller a copy of its own.
    return baseName(rowOf(page).path).toString();
}

QList<Page> all()
{
    QList<Page> pages;
    // The list comes out in table order, not in the order of the enum.
    for (const Row& row : kPages)
        pages.append(row.page);
    return pages;
}

} // namespace Pages
