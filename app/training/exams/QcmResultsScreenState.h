/*
 * Holds a finished exam's score, total and record for a QML page and derives the shown texts from
 * them on each read. Nothing derived is stored, so a single changed signal keeps every property in
 * step.
 */
#pragma once
#include "ExamRecord.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The results of a finished exam and the ways on from them.
class QcmResultsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int score MEMBER m_score NOTIFY changed)
    Q_PROPERTY(int total MEMBER m_total NOTIFY changed)
    Q_PROPERTY(QVariant record READ recordValue WRITE setRecordValue NOTIFY changed)

    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString scoreLine READ scoreLine NOTIFY changed)
    Q_PROPERTY(int incorrect READ incorrect NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
public:
    using QObject::QObject;

    void setUp(int score, int total, ExamRecord record);

    Q_INVOKABLE void tryAgain();
    Q_INVOKABLE void retestMistakes();
    Q_INVOKABLE void review();
    Q_INVOKABLE void openExams();
    // The limit itself is not stacked: 599.5 gives true, 600 gives false.
    Q_INVOKABLE static bool stacked(double width) { return width < 600; }

    QString percentText() const;
    QString scoreLine() const;
    // Whatever did not score counts here, unanswered questions included: 40 questions with a score
    // of 31 give 9.
    int incorrect() const { return m_total - m_score; }
    QString durationText() const { return QString::number(m_record.durationMinutes) + QStringLiteral(" min"); }
    QString dateText() const { return formatDate(m_record.date); }
    const ExamRecord& record() const { return m_record; }

    // "2025-03-07  09:05": local date, two blanks, hours and minutes.
    static QString formatDate(const QDateTime& date);

signals:
    void changed();

private:
    // QML sees the record only in its variant form; C++ callers take the typed one from record().
    QVariant recordValue() const { return m_record.toVariant(); }
    void setRecordValue(const QVariant& value);

    int m_score = 0;
    int m_total = 0;
    ExamRecord m_record;
};
