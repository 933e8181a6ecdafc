/*
 * Offers the image-file chooser as a replaceable process-wide object whose Qt version hands the
 * work to a file dialog. The extension list feeds both the dialog and the filter text, so the two
 * cannot differ.
 */
#include "ImagePicker.h"

#include "FileDialogs.h"

using namespace Qt::StringLiterals;

namespace {

ImagePicker* s_instance = nullptr;

} // namespace

const QStringList& ImagePicker::extensions()
{
    static const QStringList list{u"jpg"_s,  u"jpeg"_s, u"png"_s, u"bmp"_s, u"webp"_s,
                                  u"gif"_s,  u"tif"_s,  u"tiff"_s, u"apng"_s};
    return list;
}

QString ImagePicker::nameFilter()
{
    return FileDialogs::nameFilter(u"Images"_s, extensions());
}

ImagePicker* ImagePicker::instance()
{
    static QtImagePicker qtPicker;
    return s_instance ? s_instance : &qtPicker;
}

// The picker is not owned: it must outlive its use, and null brings back the Qt one.
void ImagePicker::setInstance(ImagePicker* picker)
{
    s_instance = picker;
}

// Awaits the dialog here instead of returning its task, so the local dialogs object lives in the
// coroutine until the choice is made.
QCoro::Task<std::optional<QString>> QtImagePicker::pickImage(QQmlEngine* engine)
{
    QtFileDialogs dialogs;
    const QString title = u"Choisir une photo de profil"_s;
    const QString filterName = u"Images"_s;
    const FileDialogs::StartFolder home = FileDialogs::StartFolder::Home;
    co_return co_await dialogs.openFile(engine, title, filterName, extensions(), home);
}
