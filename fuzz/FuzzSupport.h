#pragma once
#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>

// Shared by the fuzz targets and the corpus replay of the tests. An entry feeds one input to
// its reader: the errors the reader's callers expect (its own exceptions) are caught inside the
// entry; anything else (another exception, a broken property, a sanitizer report) is a finding.

// A property that must hold for every input.
inline void fuzzRequire(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

// Empties a folder the reader writes into (files kept aside pile up otherwise).
inline void fuzzEmptyFolder(const QString& path)
{
    QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}
