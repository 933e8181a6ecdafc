#pragma once
// An installer served in slow pieces, whole or, when ranges are honoured, from the offset a
// "Range: bytes=<from>-" asks for (a 206 with its Content-Range).
#include "HttpFixtureServer.h"

enum class Ranges { Honoured, Ignored };

inline void serveInstaller(HttpFixtureServer& server, const QString& path, const QByteArray& body, Ranges ranges,
                           qsizetype chunk = 8192, int delayMs = 10)
{
    using Response = HttpFixtureServer::Response;
    server.addHandler("GET", path, [body, ranges, chunk, delayMs](const HttpFixtureServer::Request& request) {
        const QByteArray range = request.header("Range");
        if (ranges == Ranges::Honoured && range.startsWith("bytes=")) {
            const qsizetype from = range.mid(6).chopped(1).toLongLong();
            return Response()
                .withStatus(206)
                .withHeader("Content-Range", "bytes " + QByteArray::number(from) + '-'
                                                 + QByteArray::number(body.size() - 1) + '/'
                                                 + QByteArray::number(body.size()))
                .withBody(body.mid(from))
                .withChunks(chunk, delayMs);
        }
        return Response().withBody(body).withChunks(chunk, delayMs);
    });
}
