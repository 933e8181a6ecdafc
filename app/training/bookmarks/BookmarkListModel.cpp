/*
 * Serves bookmarks to QML one row per card, deriving the display values from the stored item on
 * each request. The screen's state passes in an already filtered list together with the set of
 * revealed ids. Picture references sit inside the texts behind a marker, so captions, answer text
 * and image addresses are split out here when a role asks for them. Replacing the list resets the
 * view, while a change of revealed ids only refreshes one role.
 */
#include "BookmarkListModel.h"

#include "training/qcm/QcmQuestion.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString kMarker = u"IMG:::"_s;

bool isQr(const BookmarkItem& item)
{
    return item.type == u"qr"_s;
}

// A Q/R answer: its text before the first image and the images of every marker.
std::pair<QString, QStringList> splitAnswer(const QString& text)
{
    // The path runs up to the next white space. "Voir IMG:::a.png fin" gives the text "Voir" and
    // the image for a.png; what follows the first marker is not part of the text.
    static const QRegularExpression marker(uR"(IMG:::(\S+))"_s);
    QStringList images;
    qsizetype first = -1;
    for (auto it = marker.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (first < 0)
            first = m.capturedStart();
        // A path for which assetImageUrl gives nothing adds no image, yet its marker still ends
        // the text.
        const QString url = assetImageUrl(m.captured(1));
        if (!url.isEmpty())
            images << url;
    }
    return {(first < 0 ? text : text.left(first)).trimmed(), images};
}

} // namespace

// A Q/R card needs an answer that is more than spaces. A QCM question needs an index inside its
// options: with three options, 2 passes, while 3 and -1 do not.
bool BookmarkListModel::canShowAnswer(const BookmarkItem& item)
{
    if (isQr(item))
        return item.answerText && !item.answerText->trimmed().isEmpty();
    return item.correctIndex >= 0 && !item.options.isEmpty() && item.correctIndex < item.options.size();
}

void BookmarkListModel::setItems(QList<BookmarkItem> items, const QSet<QString>& revealed)
{
    beginResetModel();
    m_items = std::move(items);
    m_revealed = revealed;
    endResetModel();
}

void BookmarkListModel::setRevealed(const QSet<QString>& revealed)
{
    // Naming the single role lets the view keep its cards and position. The empty case is skipped
    // because the last row would be -1, which gives no valid index.
    m_revealed = revealed;
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {RevealedRole});
}

int BookmarkListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant BookmarkListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const BookmarkItem& item = m_items.at(index.row());
    // A question with a picture, QCM or Q/R, shows its caption and the picture, as the runs do.
    const bool withImage = item.question.contains(kMarker);
    switch (role) {
    case IdRole:
        return item.id;
    case QuestionRole:
        return withImage ? splitQuestionContent(item.question).caption : item.question;
    case QuestionImageRole:
        return withImage ? assetImageUrl(splitQuestionContent(item.question).imagePath) : QString();
    case CategoryRole:
        return item.category;
    case NoteRole:
        return item.note.value_or(QString());
    case IsQrRole:
        return isQr(item);
    case CanShowAnswerRole:
        return canShowAnswer(item);
    case RevealedRole:
        return m_revealed.contains(item.id);
    case OptionsRole: {
        QVariantList out;
        // With an index of -1 no option is marked correct.
        for (int i = 0; i < item.options.size(); ++i)
            out.append(QVariantMap{{u"text"_s, item.options.at(i)}, {u"correct"_s, i == item.correctIndex}});
        return out;
    }
    case AnswerTextRole:
        return splitAnswer(item.answerText.value_or(QString())).first;
    case AnswerImagesRole:
        return splitAnswer(item.answerText.value_or(QString())).second;
    default:
        return {};
    }
}

QHash<int, QByteArray> BookmarkListModel::roleNames() const
{
    return {{IdRole, "bookmarkId"},      {QuestionRole, "question"},   {QuestionImageRole, "questionImage"},
            {CategoryRole, "category"},  {NoteRole, "note"},           {IsQrRole, "isQr"},
            {CanShowAnswerRole, "canShowAnswer"}, {RevealedRole, "revealed"}, {OptionsRole, "options"},
            {AnswerTextRole, "answerText"}, {AnswerImagesRole, "answerImages"}};
}
