/*
 * Declares the state behind the QCM set-up screen and the list model of its category tiles. The
 * state owns the bank, the selection and the run settings; the model is a view on them through a
 * pointer back to the state. QML binds to the properties, which apart from the constant ones share
 * the single signal changed(), so one emit makes all their bindings read again. The tile sizes are
 * derived from the grid width on each read and are not stored.
 */
#pragma once
#include "QcmQuestion.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <optional>
#include <QtQml/qqmlregistration.h>

// Declared ahead because the two classes need each other: the model keeps only a pointer, while
// the state holds the model by value and so needs its full definition first.
class QcmCategoryScreenState;

// The category tiles: name, number of questions, selected.
class QcmCategoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by QcmCategoryScreenState")
public:
    enum Role { NameRole = Qt::UserRole + 1, CountRole, SelectedRole, ChoiceRole };
    explicit QcmCategoryModel(QcmCategoryScreenState* owner);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void refresh();

private:
    // Not owned. The state contains the model, so the pointer stays valid as long as the model
    // exists.
    QcmCategoryScreenState* m_owner;
};

// The set-up of a QCM run: categories, mode, number of questions or exam duration.
class QcmCategoryScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool noQuestions READ noQuestions NOTIFY changed)
    Q_PROPERTY(QcmCategoryModel* categories READ categories CONSTANT)
    Q_PROPERTY(bool anySelected READ anySelected NOTIFY changed)
    Q_PROPERTY(bool canSelectAll READ canSelectAll NOTIFY changed)
    Q_PROPERTY(int questionCount READ questionCount WRITE setQuestionCount NOTIFY changed)
    Q_PROPERTY(int maximum READ maximum NOTIFY changed)
    Q_PROPERTY(bool examMode READ examMode WRITE setExamMode NOTIFY changed)
    Q_PROPERTY(QStringList durationLabels READ durationLabels CONSTANT)
    Q_PROPERTY(int durationIndex READ durationIndex WRITE setDurationIndex NOTIFY changed)
    // The grid's width, and the size of its tiles.
    Q_PROPERTY(double gridWidth MEMBER m_gridWidth NOTIFY changed)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY changed)
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY changed)
public:
    explicit QcmCategoryScreenState(QObject* parent = nullptr);

    // Loads the bank (once); tests may hand one instead.
    Q_INVOKABLE void start();
    // Replaces the bank, ends the loading state and clears an earlier error.
    void setBank(QcmBank bank);

    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();
    Q_INVOKABLE void startQuiz();
    Q_INVOKABLE void back();
    Q_INVOKABLE void openExams();
    Q_INVOKABLE void openBookmarks();

    // Layout by the available width.
    Q_INVOKABLE static bool stacked(double width) { return width < 600; }
    Q_INVOKABLE static int columns(double width);
    Q_INVOKABLE static double tileRatio(int columns);

    // Takes the gaps of 12 between the columns off the width and shares out the rest. A grid 600
    // wide has 2 columns, so (600 - 12) / 2 = 294. A negative result is raised to 0.
    double tileWidth() const
    {
        const int n = columns(m_gridWidth);
        return std::max(0.0, (m_gridWidth - (n - 1) * 12) / n);
    }
    // The ratio is width over height: 294 wide in 2 columns gives 294 / 2.8 = 105.
    double tileHeight() const { return tileWidth() / tileRatio(columns(m_gridWidth)); }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    // True only once loading has ended without an error, so an empty bank is not reported while it
    // is still on its way.
    bool noQuestions() const { return !m_loading && m_error.isEmpty() && m_bank.isEmpty(); }
    QcmCategoryModel* categories() { return &m_model; }
    bool anySelected() const { return !m_selected.isEmpty(); }
    bool canSelectAll() const { return !m_bank.isEmpty() && m_selected.size() != m_bank.size(); }
    int questionCount() const { return m_count; }
    void setQuestionCount(int count);
    int maximum() const { return m_maximum; }
    bool examMode() const { return m_exam; }
    void setExamMode(bool exam);
    QStringList durationLabels() const;
    // With the starting value of 30 minutes this is 2. A duration that is not in kDurations would
    // give -1.
    int durationIndex() const { return int(kDurations.indexOf(m_duration)); }
    void setDurationIndex(int index);
    int examDuration() const { return m_duration; }
    const QStringList& selected() const { return m_selected; }
    const QcmBank& bank() const { return m_bank; }

    // The run's questions: the selection's questions shuffled; the first `questionCount` of
    // them in study mode.
    QList<QcmQuestion> runQuestions() const;
    // The page and construction values of the run; none when it would hold no question.
    std::optional<std::pair<QUrl, QVariantMap>> runPage() const;

    // In minutes. The order fixes the indices of durationLabels() and setDurationIndex(), and the
    // initial m_duration has to be one of the entries.
    static inline const QList<int> kDurations = {10, 20, 30, 45, 60};

signals:
    void changed();

private:
    QCoro::Task<> _load();
    void updateMaxQuestions();

    QcmBank m_bank;
    // True from construction, before start() is called, so that the screen begins as loading and
    // not as empty.
    bool m_loading = true;
    bool m_started = false;
    QString m_error;
    // Category names in the order they were selected; they are also passed to the run as its
    // categories.
    QStringList m_selected;
    // Kept between 1 and m_maximum by updateMaxQuestions() and setQuestionCount().
    int m_count = 10;
    int m_maximum = 10;
    bool m_exam = false;
    int m_duration = 30;
    // Written through the gridWidth property; tileWidth and tileHeight follow from it.
    double m_gridWidth = 0;
    QcmCategoryModel m_model;
};
