#pragma once
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QQmlEngine;

// The image-file chooser: one file of the "Images" filter, chosen from the user's home on, or
// nothing when the user cancels; a FileDialogError when the chooser cannot be shown.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    // `engine` is the engine of the view that asks; the dialog is created with it.
    virtual QCoro::Task<std::optional<QString>> pickImage(QQmlEngine* engine) = 0;

    // jpg, jpeg, png, bmp, webp, gif, tif, tiff, apng
    static const QStringList& extensions();
    // "Images (*.jpg *.jpeg ...)"
    static QString nameFilter();

    // The process-wide chooser (the Qt one unless a test installs another).
    static ImagePicker* instance();
    static void setInstance(ImagePicker* picker);
};

// The chooser of QtQuick.Dialogs' FileDialog.
class QtImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(QQmlEngine* engine) override;
};
