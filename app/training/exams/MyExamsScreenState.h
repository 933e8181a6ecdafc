#pragma once
#include "ExamRecord.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class MyExamsScreenState;

// The history's cards, one per record, newest first.
class ExamListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by MyExamsScreenState")
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        DateRole,
        InProgressRole,
        TimerChipRole,
        CategoriesRole,
        ScoreChipRole,
        ContinueTextRole,
        HasTimeLeftRole,
        HasMistakesRole,
        HistoryRole,
    };
    explicit ExamListModel(MyExamsScreenState* owner);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refresh();

private:
    MyExamsScreenState* m_owner;
};

// "Mes examens": the stored exams, continued, retested, reviewed or deleted.
class MyExamsScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(ExamListModel* exams READ model CONSTANT)
public:
    explicit MyExamsScreenState(QObject* parent = nullptr);

    Q_INVOKABLE void start();
    Q_INVOKABLE void continueExam(int row);
    Q_INVOKABLE void retest(int row);
    Q_INVOKABLE void review(int row);
    Q_INVOKABLE void deleteOne(int row);
    Q_INVOKABLE void deleteAll();
    Q_INVOKABLE static bool stacked(double cardWidth) { return cardWidth < 420; }

    bool loading() const { return m_loading; }
    bool empty() const { return m_exams.isEmpty(); }
    ExamListModel* model() { return &m_model; }
    const QList<ExamRecord>& exams() const { return m_exams; }

    // The texts of one card.
    static QString dateText(const QDateTime& date);
    static QString percentText(const ExamRecord& record);
    static QString scoreChip(const ExamRecord& record);
    static QString timerChip(const ExamRecord& record);
    static QString continueText(const ExamRecord& record);
    static bool hasTimeLeft(const ExamRecord& record) { return !record.completed && record.remainingSeconds > 0; }
    // The run a Continue starts: the record resumed when time is left, else afresh.
    static std::pair<QUrl, QVariantMap> continuePage(const ExamRecord& record);

    // The steps, awaitable by tests.
    void _loadExams();
    QCoro::Task<> _continue(ExamRecord record);
    QCoro::Task<> _deleteOne(ExamRecord record);
    QCoro::Task<> _deleteAll();
    // Whether the deletion was written; if not, the cards come back and the page says why.
    bool _written(const std::function<void()>& deletion, const QList<ExamRecord>& before);
    // Whether a removal of these ids has not reached the cloud.
    QCoro::Task<bool> _cloudFailed(QStringList ids);

signals:
    void changed();

private:
    void _setExamsImmediate(QList<ExamRecord> exams);
    const ExamRecord* at(int row) const;

    QList<ExamRecord> m_exams;
    bool m_loading = true;
    bool m_started = false;
    ExamListModel m_model;
};
