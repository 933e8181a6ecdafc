#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QQmlEngine;

// The file-open and file-save choosers. `engine` is the engine of the view that asks (the
// dialog is created with it); `extensions` are without dots ("pdf"). Nothing when the user
// cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The path of one existing file.
    virtual QCoro::Task<std::optional<QString>> openFile(QQmlEngine* engine, QString title, QString filterName,
                                                         QStringList extensions) = 0;
    // The path the user wants a file written to, `suggestedName` offered in the documents folder.
    virtual QCoro::Task<std::optional<QString>> saveFileName(QQmlEngine* engine, QString title, QString suggestedName,
                                                             QString filterName, QStringList extensions) = 0;

    // Asks for a path and writes `content` there whole; answers the path written, or nothing
    // when cancelled. Fails with an AppException when writing fails (nothing half-written).
    QCoro::Task<std::optional<QString>> saveFile(QQmlEngine* engine, QString title, QString suggestedName,
                                                 QString filterName, QStringList extensions, QByteArray content);

    // "PDF (*.pdf)"
    static QString nameFilter(const QString& name, const QStringList& extensions);

    // The process-wide choosers (the Qt ones unless a test installs others).
    static FileDialogs* instance();
    static void setInstance(FileDialogs* dialogs);
};

// The choosers of QtQuick.Dialogs' FileDialog.
class QtFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QQmlEngine* engine, QString title, QString filterName,
                                                 QStringList extensions) override;
    QCoro::Task<std::optional<QString>> saveFileName(QQmlEngine* engine, QString title, QString suggestedName,
                                                     QString filterName, QStringList extensions) override;
};
