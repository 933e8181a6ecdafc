#pragma once
#include <QList>
#include <QStringView>
#include <QUrl>
#include <optional>

// Every page the root navigator shows (screens and dialog routes). Their QML addresses are
// written once, in Pages.cpp.
enum class Page {
    // shell
    Splash,
    Home,
    Upcoming,
    PrivacyPolicy,
    // account
    AuthWrapper,
    Account,
    Profile,
    ResetPasswordDialog,
    Settings,
    EditNameDialog,
    ChangePasswordDialog,
    DeleteAccountDialog,
    // shared dialogs
    GlassConfirmDialog,
    MessageDialog,
    // library
    Documents,
    Resumes,
    Arretes,
    AnnexesOaci,
    Da40,
    Garmin,
    Playlist,
    Da40Documents,
    Da42,
    PdfViewer,
    Player,
    // briefing
    Briefing,
    TemsiConfig,
    WintemConfig,
    NotamConfig,
    NavLog,
    FlightPlan,
    WeightBalance,
    GeneratedDossier,
    FullScreenImageViewer,
    NotamPreviewDialog,
    // training
    QcmQuiz,
    ExamSubmitDialog,
    ExamLeaveDialog,
    Bookmarks,
    BookmarkNoteDialog,
    ClearBookmarksDialog,
    // weather
    MetarStations,
    AddStationDialog,
    // aerodromes
    Aerodromes,
    AerodromeCharts,
    // update
    UpdateRequired,
    // admin
    AdminHome,
    AdminUsers,
    // dossier
    Dossiers,
    DossierRenameDialog,
    GenerationSuccessDialog,
    // training media and flash cards
    Ir,
    EnglishL4,
    EnglishL4Task,
    Qr,
    Quiz,
    // training hubs
    Cpl,
    QcmCategory,
    QcmResults,
    MyExams,
    ExamReview,
    // flash cards
    QrNoteDialog,
};

namespace Pages {

// The page's QML address in the application's module.
QUrl url(Page page);
// The page whose QML file has this base name ("HomeScreen"), for tables that name pages by text.
std::optional<Page> named(QStringView name);
// The base name of the page's QML file.
QString name(Page page);
QList<Page> all();

} // namespace Pages
