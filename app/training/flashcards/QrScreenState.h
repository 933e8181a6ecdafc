#pragma once
#include "Question.h"
#include "ui/RowListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The Q/R selection: the bank's categories with their card counts, the ticked ones, and how
// many cards a run draws from them at random.
class QrScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loaded)
    // "name", "cardCount" and "selected" per category, sorted by name.
    Q_PROPERTY(RowListModel* categories READ categories CONSTANT)
    Q_PROPERTY(bool anySelected READ anySelected NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(double questionCount READ questionCount WRITE setQuestionCount NOTIFY selectionChanged)
    Q_PROPERTY(int maxQuestions READ maxQuestions NOTIFY selectionChanged)
public:
    explicit QrScreenState(QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    RowListModel* categories() { return &m_categoryRows; }
    QStringList categoryNames() const { return m_categories; }
    bool anySelected() const { return !m_selected.isEmpty(); }
    bool allSelected() const { return !m_categories.isEmpty() && m_selected.size() == m_categories.size(); }
    double questionCount() const { return m_questionCount; }
    void setQuestionCount(double count);
    int maxQuestions() const { return m_maxQuestions; }

    // Takes the loaded bank (the screen's load ends here).
    void setQuestions(const QuestionList& cards);
    // The cards of a run: the ticked categories' cards shuffled, the first `questionCount` kept.
    QuestionList drawCards() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void toggleCategory(const QString& category);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();
    Q_INVOKABLE void startQuiz();
    Q_INVOKABLE void openBookmarks();

signals:
    void loaded();
    void selectionChanged();

private:
    QCoro::Task<> loadData();
    void updateMaxQuestions();

    QuestionList m_all;
    QStringList m_categories;
    QStringList m_selected; // insertion order
    QHash<QString, int> m_counts;
    double m_questionCount = 10;
    int m_maxQuestions = 0;
    bool m_loading = true;
    RowListModel m_categoryRows;
};
