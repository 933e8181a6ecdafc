#pragma once
// The access rules of the cloud's files, one table for every backend: who is signed in ("alice",
// "bob" or "" for nobody), a path where {alice} and {bob} stand for their uids, and the code that
// an upload, a read, a download address and a removal of it must each give ("ok" for none).
#include <QtTest>

inline void addFileAccessCases()
{
    using namespace Qt::StringLiterals;
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("code");
    QTest::newRow("own avatar") << "alice" << "user_avatars/{alice}/avatar.jpg" << "ok";
    QTest::newRow("own dossier") << "alice" << "users/{alice}/dossiers/Vol 1.pdf" << "ok";
    QTest::newRow("own, deeper") << "alice" << "users/{alice}/a/b/c.bin" << "ok";
    QTest::newRow("other's avatar") << "alice" << "user_avatars/{bob}/avatar.jpg" << "unauthorized";
    QTest::newRow("other's dossier") << "alice" << "users/{bob}/dossiers/x.pdf" << "unauthorized";
    QTest::newRow("elsewhere") << "alice" << "public/{alice}/x.pdf" << "unauthorized";
    QTest::newRow("the user folder itself") << "alice" << "user_avatars/{alice}" << "unauthorized";
    QTest::newRow("signed out, own avatar") << "" << "user_avatars/{alice}/avatar.jpg" << "unauthorized";
    QTest::newRow("dot dot") << "alice" << "user_avatars/{alice}/../{bob}/avatar.jpg" << "invalid-argument";
    QTest::newRow("absolute") << "alice" << "/user_avatars/{alice}/avatar.jpg" << "invalid-argument";
    QTest::newRow("empty segment") << "alice" << "user_avatars//{alice}/avatar.jpg" << "invalid-argument";
    QTest::newRow("backslashes") << "alice" << "user_avatars/{alice}/..\\..\\x.jpg" << "invalid-argument";
}
