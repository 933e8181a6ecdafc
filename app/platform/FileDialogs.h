#pragma once
#include "core/AppException.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QQmlEngine;

// A chooser that cannot be shown on this machine (Qt's dialog cannot load, no window can hold
// it). Its message is for the user: "Le sélecteur de fichiers ne peut pas s'ouvrir : <reason>".
class FileDialogError : public AppException {
public:
    explicit FileDialogError(const QString& reason);
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// The file-open and file-save choosers. `engine` is the engine of the view that asks (the
// dialog is created with it); `extensions` are without dots ("pdf"). Nothing when the user
// cancels; a FileDialogError when the chooser cannot be shown.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // Where a file-open chooser starts: the user's home, or the documents folder.
    enum class StartFolder { Home, Documents };

    // The path of one existing file, chosen from `from` on.
    virtual QCoro::Task<std::optional<QString>> openFile(QQmlEngine* engine, QString title, QString filterName,
                                                         QStringList extensions, StartFolder from) = 0;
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
                                                 QStringList extensions, StartFolder from) override;
    QCoro::Task<std::optional<QString>> saveFileName(QQmlEngine* engine, QString title, QString suggestedName,
                                                     QString filterName, QStringList extensions) override;
};
