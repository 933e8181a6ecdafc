#pragma once
#include <QByteArray>
#include <QList>
#include <QPageSize>
#include <QStringList>

// PDF documents made at test time with QPdfWriter: known lines on known pages.
namespace PdfFixture {

// One page per entry, its lines from the top, one line each 20 points, starting 72 points
// down and 72 points in. Text in 14-point Lato, without ligatures.
QByteArray build(const QList<QStringList>& pages, const QPageSize& size = QPageSize(QPageSize::A4));

// `count` pages; page i (1-based) reads "Page i" on its first line, then the lines given for
// it in `extra` (index i - 1), then a paragraph of filler text.
QByteArray numbered(int count, const QList<QStringList>& extra = {});

// The text of every page of a PDF read back with QtPdf, pages joined by a line break; empty
// when it does not load.
QString text(const QByteArray& pdf);

// One page holding a filled text field named `field` in the document's form.
QByteArray withFormField(const QByteArray& field, const QByteArray& value);

// Where a line of build() sits on its page, in points: its top edge.
double lineTop(int line);

} // namespace PdfFixture
