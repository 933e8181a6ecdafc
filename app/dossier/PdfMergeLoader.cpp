/*
 * Resolves the merge module's entry points by symbol name on demand. Both functions go through one
 * template, whose static state exists once per function type and is guarded by a mutex.
 */
#include "PdfMergeLoader.h"

#include "platform/AppDirectories.h"

#include <QLibrary>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

// An entry point of the merge module, loaded with its first use; null when it cannot be.
template <typename Fn> Fn moduleEntry(const char* symbol, QString* error)
{
    static QMutex mutex;
    static QLibrary* module = nullptr;
    static QString failure;
    const QMutexLocker lock(&mutex);
    // Loading is tried until there is either a module or a failure text; after a failure the same
    // text is handed out without another try.
    if (!module && failure.isEmpty()) {
        auto* library = new QLibrary(AppDirectories::library() + u"/pdfmerge"_s);
        if (library->load())
            module = library;
        else
            failure = library->errorString();
    }
    // With the module loaded, a null entry means the symbol is absent, and the reason then comes
    // from the resolve.
    Fn entry = module ? reinterpret_cast<Fn>(module->resolve(symbol)) : nullptr;
    *error = module && !entry ? module->errorString() : failure;
    return entry;
}

} // namespace

SkyvaneMergePdfsFn PdfMergeLoader::mergePdfs(QString* error)
{
    return moduleEntry<SkyvaneMergePdfsFn>(kSkyvaneMergePdfsSymbol, error);
}

SkyvaneEmbedJpegsFn PdfMergeLoader::embedJpegs(QString* error)
{
    return moduleEntry<SkyvaneEmbedJpegsFn>(kSkyvaneEmbedJpegsSymbol, error);
}
