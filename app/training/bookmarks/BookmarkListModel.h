#pragma once
#include "BookmarkItem.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

// The bookmark cards on show, with what each card needs to draw itself.
class BookmarkListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the bookmarks screen's state")
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        QuestionRole,      // the text shown (the caption for a question with an image)
        QuestionImageRole, // the question's asset image, or ""
        CategoryRole,
        NoteRole,
        IsQrRole,
        CanShowAnswerRole,
        RevealedRole,
        OptionsRole,       // [{text, correct}]
        AnswerTextRole,    // a Q/R answer's text before its first image
        AnswerImagesRole,  // a Q/R answer's asset images
    };
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<BookmarkItem> items, const QSet<QString>& revealed);
    void setRevealed(const QSet<QString>& revealed);
    const QList<BookmarkItem>& items() const { return m_items; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static bool canShowAnswer(const BookmarkItem& item);

private:
    QList<BookmarkItem> m_items;
    QSet<QString> m_revealed;
};
